// What every level's HUD brings beyond the game master: the opening count, and a pause that the
// pause button, Escape and focus loss share, with the settings behind it.
#include <gtest/gtest.h>

#include "audio/AudioManager.hpp"
#include "engine/World.hpp"
#include "flow/GameMaster.hpp"
#include "flow/Restarter.hpp"
#include "game/LevelCatalogue.hpp"
#include "host/Button.hpp"
#include "host/Text.hpp"
#include "player/PlayerStats.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

// Loads a scene by name as the game ships it. The static pointers are cleared before the load,
// because they outlive the World of an earlier test or loop pass.
struct ShippedLevel {
    World world{sidearm::test::gameConfig()};
    explicit ShippedLevel(const std::string& scene) {
        PlayerStats::instance = nullptr;
        GameMaster::gm = nullptr;
        AudioManager::instance = nullptr;
        EXPECT_TRUE(world.loadSceneNow(scene));
    }
    // The path starts below _GM: "PausePanel/SettingsButton" finds PausePanel, then SettingsButton
    // in it. An empty path gives _GM, and a missing step gives null, which lets a caller test
    // whether something exists.
    Object* hud(std::string_view path) const {
        Object* o = world.findByName("_GM");
        std::string_view rest = path;
        while (o && !rest.empty()) {
            const auto cut = rest.find('/');
            o = o->findChild(rest.substr(0, cut));
            rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        }
        return o;
    }
    // Presses and releases at once with no frame between, so what a test reads after a tap is the
    // direct effect of the button's handlers. The path must name an object with a Button.
    void tap(std::string_view path) {
        Button* b = hud(path)->get<Button>();
        b->press();
        b->release(true);
    }
    void seconds(float s) {
        // Adding 0.5 rounds to the nearest frame count, so a product just under a whole number
        // doesn't lose a frame: 2.1 s gives 105 frames, 1 s gives 50.
        for (int i = 0, n = static_cast<int>(s * 50 + 0.5f); i < n; ++i) world.frame(0.02f);
    }
};

TEST(LevelHud, EveryLevelOpensWithACountThatEndsInGoAndLeaves) {
    for (const char* scene : {"b1", "b2", "b13", "b20"}) {
        ShippedLevel l(scene);
        // A Ref turns false once its object is destroyed, which the last check relies on; a plain
        // pointer would dangle there.
        Ref<Object> count = l.hud("Countdown");
        ASSERT_TRUE(count) << scene;
        l.world.frame(0.02f);
        EXPECT_EQ(l.hud("Countdown/Text")->get<Text>()->text, "3") << scene;
        // With the first frame this makes 2.12 s, when the text must read GO!. One second later,
        // at 3.12 s, the whole count object must be gone, not merely hidden.
        l.seconds(2.1f);
        EXPECT_EQ(l.hud("Countdown/Text")->get<Text>()->text, "GO!") << scene;
        l.seconds(1);
        EXPECT_FALSE(count) << scene;
    }
}

TEST(LevelHud, EscapeThePauseButtonAndFocusLossShareOnePause) {
    ShippedLevel l("b1");
    l.seconds(0.5f);
    Object* pause = l.hud("PausePanel");
    l.tap("EscapeKey");
    EXPECT_EQ(l.world.timeScale(), 0);
    EXPECT_TRUE(pause->shownSelf());
    l.tap("PausePanel/SettingsButton");
    EXPECT_TRUE(l.hud("SettingsPanel")->shownSelf());
    l.tap("SettingsPanel/EffectsRow/Down");
    EXPECT_EQ(l.world.store().read("effectsVolume"), 90);
    // Escape acts on the top panel: the first tap closes the settings and leaves the game paused,
    // the second closes the pause panel and sets time running again.
    l.tap("EscapeKey");
    EXPECT_FALSE(l.hud("SettingsPanel")->shownSelf()) << "back to the pause panel first";
    EXPECT_TRUE(pause->shownSelf());
    l.tap("EscapeKey");
    EXPECT_FALSE(pause->shownSelf());
    EXPECT_EQ(l.world.timeScale(), 1);

    // The three ways in are tried one after another in the same level, so a pause that one of them
    // left half undone would show up in the next.
    l.tap("FocusLoss");
    EXPECT_EQ(l.world.timeScale(), 0);
    l.tap("PausePanel/ContinueButton");
    EXPECT_EQ(l.world.timeScale(), 1);
    EXPECT_FALSE(pause->shownSelf());
    l.tap("PauseButton");
    EXPECT_EQ(l.world.timeScale(), 0);
    EXPECT_TRUE(pause->shownSelf());
}

TEST(LevelHud, OnlyTheFirstLevelSendsAFallenSoldierToTheFirstLevel) {
    // A restart area loads list position 1, level 1: a start over only in level 1 itself. In any
    // later level a fall is a death at the fall boundary, with the death panel and its continues.
    for (int n = 2; n <= kLevelCount; ++n) {
        ShippedLevel l(levelSceneName(n));
        bool restarter = false;
        // The result is or-ed over the objects, so one Restarter anywhere in the scene is enough
        // to fail the level.
        l.world.forEachObject([&](Object& o) { restarter = restarter || o.get<Restarter>(); });
        EXPECT_FALSE(restarter) << levelSceneName(n);
    }
    for (auto [scene, pitX] : {std::pair{"b2", 5.75f}, std::pair{"b3", 140.9f}}) {
        ShippedLevel l(scene);
        l.seconds(5.5f);  // past b2's opening
        Object* soldier = l.world.findByName("Player");
        // The soldier is put straight into a pit at y -4 and given three seconds to fall. The
        // scene name must then be unchanged, since a restart area would have loaded level 1
        // instead of showing the death panel.
        soldier->transform().setPosition({pitX, -4, 0});
        l.seconds(3);
        EXPECT_EQ(l.world.activeSceneName(), scene);
        EXPECT_TRUE(l.hud("DeathPanel")->shownSelf()) << scene;
    }
}

}  // namespace
}  // namespace sidearm
