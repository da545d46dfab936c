// The test level as a player meets it: its controls reach the soldier, and its hazards and restart pit work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioManager.hpp"
#include "engine/AudioOut.hpp"
#include "engine/World.hpp"
#include "game/Keys.hpp"
#include "host/Body.hpp"
#include "host/BoxCollider.hpp"
#include "host/Button.hpp"
#include "host/Log.hpp"
#include "host/Store.hpp"
#include "host/Text.hpp"
#include "player/Player.hpp"
#include "player/PlayerStats.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

// Loads the real level b1 and works it through its buttons. Objects are looked up by name on each
// call, so the helpers find the new soldier after the level has started over.
class TestLevel : public ::testing::Test {
protected:
    World w{sidearm::test::gameConfig()};
    std::vector<std::string> errors;

    void SetUp() override {
        AudioManager::instance = nullptr;
        PlayerStats::instance = nullptr;
        // Added before the load, so errors logged while the level is being created are collected
        // too.
        w.log().addSink([this](LogLevel l, std::string_view t) {
            if (l == LogLevel::Error) errors.emplace_back(t);
        });
        // Written before the load because the soldier reads its stock on creation. Two mines leave
        // one after a single tap.
        w.store().write(kLandmineKey, 2);
        ASSERT_TRUE(w.loadSceneNow("b1"));
        frames(60);  // land
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) w.frame(0.02f);
    }
    Player& player() { return *w.findByName("Player")->get<Player>(); }
    Vec3 at() { return w.findByName("Player")->transform().position(); }
    // Lookups by name skip hidden objects, and this one starts hidden.
    Object& ammoanim() { return *w.findByName("Player")->findChild("Controls")->findChild("AmmoAnim"); }
    Button& button(const char* name) { return *w.findByName(name)->get<Button>(); }
    // No frame runs between press and release, so a tapped action has to register from the button
    // calls alone.
    void tap(const char* name) {
        button(name).press();
        button(name).release();
    }
};

TEST_F(TestLevel, TheSoldierStandsOnTheGroundFacingRightWithMusic) {
    EXPECT_TRUE(player().isGround);
    EXPECT_NEAR(w.findByName("Player")->transform().localEuler().y, 180, 1e-3);
    EXPECT_TRUE(player().stats);
    ASSERT_TRUE(AudioManager::instance);
    auto& rec = dynamic_cast<RecordingAudio&>(w.audio());
    ASSERT_FALSE(rec.events().empty());
    EXPECT_EQ(rec.events().front().clip, "Music");
    EXPECT_TRUE(rec.events().front().loop);
    for (auto& e : errors) EXPECT_NE(e, "PANIC! No audiomanager in scene.");
}

TEST_F(TestLevel, WalkButtonsLatchUntilReleased) {
    const float x0 = at().x;
    button("Right").press();
    frames(25);
    // 25 frames are 0.5 s, so this asks for more than 5 units per second on average.
    EXPECT_GT(at().x, x0 + 2.5f);
    button("Right").release();
    const float x1 = at().x;
    frames(10);
    EXPECT_NEAR(at().x, x1, 0.05f);

    button("Left").press();
    frames(10);
    EXPECT_LT(at().x, x1 - 1);
    EXPECT_NEAR(w.findByName("Player")->transform().localEuler().y, 0, 1e-3);
    button("Left").release();
}

TEST_F(TestLevel, JumpFireReloadAndMineButtons) {
    const float y0 = at().y;
    tap("Jump");
    frames(10);
    EXPECT_GT(at().y, y0 + 1);
    frames(60);

    // 15 rounds less 5 leaves 10, the highest count at which a reload is accepted.
    for (int i = 0; i < 5; ++i) tap("Fire");
    EXPECT_EQ(player().ammo, 10);
    frames(1);
    EXPECT_EQ(w.findByName("AmmoText")->get<Text>()->text, "10");

    tap("Reload");
    EXPECT_TRUE(player().reloadpress);
    frames(1);
    EXPECT_TRUE(ammoanim().shownSelf());

    // The reload is still running here. The mine count and its text change within the press, so no
    // frame is needed before the checks.
    tap("Mine");
    EXPECT_EQ(player().landmine, 1);
    EXPECT_EQ(w.findByName("MineText")->get<Text>()->text, "1");
    EXPECT_NE(w.findByName("Mayin"), nullptr);

    // Together with the single frame after the Reload tap this makes 201 steps, the length of a 4
    // s reload.
    frames(200);
    EXPECT_FALSE(player().reloadpress);
    EXPECT_EQ(player().ammo, 15);
    EXPECT_FALSE(ammoanim().shownSelf());
}

TEST_F(TestLevel, FallingIntoThePitStartsTheLevelOver) {
    // Straight into the pit rather than through the laser.
    w.findByName("Player")->transform().setPosition({11.75, 0, 0});
    frames(1);
    // Stops as soon as a load is requested. The limit of 150 frames, or 3 s, keeps a pit that
    // never triggers from hanging the test.
    for (int i = 0; i < 150 && !w.loadPending() && w.frameCount() < 1000; ++i) frames(1);
    frames(2);
    EXPECT_EQ(w.activeSceneName(), "b1");
    // The scene name is the same before and after, so the jump from x 11.75 back to -6 is what
    // shows the restart.
    EXPECT_NEAR(at().x, -6, 0.1f);  // a fresh soldier at the start
}

}  // namespace
}  // namespace sidearm
