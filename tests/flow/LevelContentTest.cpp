// The level templates as a level uses them: they load, their references land, and the panel
// buttons reach the game master.
#include <string>

#include <gtest/gtest.h>

#include "audio/AudioManager.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/World.hpp"
#include "flow/GameMaster.hpp"
#include "host/Button.hpp"
#include "host/Log.hpp"
#include "host/Store.hpp"
#include "host/Text.hpp"
#include "host/UIRect.hpp"
#include "player/Player.hpp"
#include "player/PlayerStats.hpp"
#include "player/StatusIndicator.hpp"
#include "scenery/AnimationController.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

// The instance pointers are static and outlive a World, so they are cleared for each scene;
// otherwise a test could see the game master or stats of the one before it. The log sink captures
// this, so a LevelScene must stay where it was built.
struct LevelScene {
    World world{sidearm::test::gameConfig()};
    std::vector<std::string> errors;
    LevelScene() {
        PlayerStats::instance = nullptr;
        GameMaster::gm = nullptr;
        AudioManager::instance = nullptr;
        world.log().addSink([this](LogLevel l, std::string_view t) {
            if (l == LogLevel::Error) errors.emplace_back(t);
        });
    }
    bool load() { return world.loadSceneFile(std::string(SIDEARM_FIXTURES_DIR) + "/scenes/level_flow.json"); }
    // Walks down from the root object _GM; the first segment of the path is skipped, not compared.
    // For "_GM/Coins/Value" from starts at 4, takes "Coins", then "Value", and becomes 0 when no
    // slash is left, which ends the loop. A path without a slash gives _GM itself.
    Object& at(const std::string& path) const {
        Object* o = world.findByName("_GM");
        std::size_t from = path.find('/') + 1;
        while (o && from != 0 && from <= path.size()) {
            std::size_t to = path.find('/', from);
            o = o->findChild(path.substr(from, to == std::string::npos ? std::string::npos : to - from));
            from = to == std::string::npos ? 0 : to + 1;
        }
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    void click(const std::string& path) {
        Button* b = at(path).get<Button>();
        ASSERT_NE(b, nullptr) << path;
        b->press();
        b->release();
    }
};

TEST(LevelContent, TemplatesLoadWiredAndWithTheirPanelsHidden) {
    LevelScene s;
    // A load can fail without logging an error, so the message checks for an empty list before it
    // calls front().
    ASSERT_TRUE(s.load()) << (s.errors.empty() ? "" : s.errors.front());
    s.world.frame(1.f / 60);
    // gtest builds the streamed message only when the check fails, so front() is called only when
    // there is an error to show.
    EXPECT_TRUE(s.errors.empty()) << s.errors.front();

    auto* gm = s.world.findByName("_GM")->get<GameMaster>();
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(s.world.findByName("_GM")->hasTag("GM"));
    EXPECT_EQ(GameMaster::gm.get(), gm);
    // Addresses are compared, so the reference must have landed on this very panel, not just on
    // some object.
    EXPECT_EQ(gm->losePanel.get(), &s.at("_GM/DeathPanel"));
    EXPECT_EQ(gm->coinText.get(), s.at("_GM/Coins/Value").get<Text>());
    EXPECT_TRUE(gm->ra);
    EXPECT_TRUE(gm->cameraShake);
    for (const char* panel : {"_GM/PausePanel", "_GM/DeathPanel", "_GM/WinPanel", "_GM/EndGamePanel", "_GM/IntikamPanel"})
        EXPECT_FALSE(s.at(panel).shownSelf()) << panel;

    auto* player = s.world.findByName("Player")->get<Player>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->stats->curHealth(), 100);
    EXPECT_EQ(player->statusIndicator->healthBarRect.get(), s.at("_GM/HealthBar/Fill").get<UIRect>());

    auto* opening = s.world.findByTag("AnimationController")->get<AnimationController>();
    ASSERT_NE(opening, nullptr);
    EXPECT_TRUE(opening->intikamPanel);
    EXPECT_TRUE(opening->bomb && opening->enemy && opening->animCam && opening->mainCam && opening->planim);
    EXPECT_EQ(opening->pldeath.size(), 2u);
    EXPECT_FALSE(s.at("_GM/HealthBar").shownSelf());     // hidden while the opening plays
    EXPECT_TRUE(s.world.loader().templateExists("GM"));  // the bare game master, for levels without the HUD
}

TEST(LevelContent, PanelButtonsReachTheGameMaster) {
    LevelScene s;
    ASSERT_TRUE(s.load());
    // 52 frames of 0.1 s come to 5.2 s. The HUD is hidden during the opening, so the pause button
    // can't be used sooner.
    for (int i = 0; i < 52; ++i) s.world.frame(0.1f);  // the opening is over, the HUD back
    ASSERT_TRUE(s.at("_GM/PauseButton").shown());

    s.click("_GM/PauseButton");
    // No frame runs between the click and the checks, so the button must reach the game master
    // within press and release.
    EXPECT_EQ(s.world.timeScale(), 0);
    EXPECT_TRUE(s.at("_GM/PausePanel").shownSelf());
    s.click("_GM/PausePanel/ContinueButton");
    EXPECT_EQ(s.world.timeScale(), 1);
    EXPECT_FALSE(s.at("_GM/PausePanel").shownSelf());

    auto* player = s.world.findByName("Player")->get<Player>();
    // 130 coins leave 30 after the continue, so the price is 100. The coins are stored before the
    // death, and the frame lets the components see them.
    s.world.store().write("cointp", 130);
    s.world.frame(1.f / 60);
    // 500 is well over the 100 health checked below, so one hit kills whatever the exact damage
    // rules are.
    player->DamagePlayer(500);
    s.world.frame(1.f / 60);
    EXPECT_TRUE(s.at("_GM/DeathPanel").shownSelf());
    s.click("_GM/DeathPanel/CoinContinueButton");
    EXPECT_FALSE(s.at("_GM/DeathPanel").shownSelf());
    EXPECT_EQ(player->stats->curHealth(), 100);
    EXPECT_EQ(s.world.store().read("cointp"), 30);
    // The store changes with the click, but the coin text is checked only after a further frame.
    s.world.frame(1.f / 60);
    EXPECT_EQ(s.at("_GM/Coins/Value").get<Text>()->text, "30");

    // Outside the level catalogue the finish shows the win panel and records nothing.
    player->onTriggerEnter(*s.world.findByName("Finish"));
    EXPECT_TRUE(s.at("_GM/WinPanel").shownSelf());
    EXPECT_EQ(s.world.store().read("bwin"), 0);
    s.click("_GM/WinPanel/MenuButton");
    // The button only asks for the menu; the scene changes during the next frame.
    s.world.frame(1.f / 60);
    EXPECT_EQ(s.world.activeSceneName(), "Menu");
}

}  // namespace
}  // namespace sidearm
