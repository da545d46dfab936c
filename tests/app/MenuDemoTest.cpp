// The menu's demo: after 30 quiet seconds in the menu a level plays itself from content/demo/ under a
// "DEMO" label, and the menu comes back after its win, or at once when a hand does anything; the
// player's progress is neither read nor written meanwhile.
#include "app/MenuDemo.hpp"

#include <gtest/gtest.h>

#include "app/DemoStore.hpp"
#include "audio/AudioManager.hpp"
#include "engine/InputState.hpp"
#include "engine/MemoryStore.hpp"
#include "engine/World.hpp"
#include "flow/GameMaster.hpp"
#include "game/LevelCatalogue.hpp"
#include "host/Text.hpp"
#include "player/PlayerStats.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

struct DemoRig {
    MemoryStore player;
    DemoStore store{player};
    World world;
    MenuDemo demo;
    DemoRig()
        : world(test::gameConfig([this] {
              WorldConfig c;
              c.store = &store;
              return c;
          }())),
          demo(world, store, std::string(SIDEARM_CONTENT_DIR) + "/demo") {
        PlayerStats::instance = nullptr;
        GameMaster::gm = nullptr;
        AudioManager::instance = nullptr;
        player.write(kCoinKey, 777);
        player.write(kWinKey, 3);
        world.setEndOfFrame([this](World&) { demo.endOfFrame(); });
        world.loadSceneNow("Menu");
    }
    // Frames until the scene is `scene` or `seconds` of frames have run; whether it got there.
    bool runUntil(std::string_view scene, double seconds) {
        for (double t = 0; t < seconds; t += test::kFrame) {
            world.frame(test::kFrame);
            if (world.activeSceneName() == scene) return true;
        }
        return false;
    }
    const Text* label() const {
        const Object* o = world.findByName("Demo Label");
        return o ? o->get<Text>() : nullptr;
    }
};

TEST(MenuDemo, PlaysALevelAfterAQuietSpellAndLeavesTheProgressAlone) {
    DemoRig rig;
    ASSERT_FALSE(rig.demo.levels().empty());
    const std::string level = rig.demo.levels().front();
    EXPECT_FALSE(rig.runUntil(level, MenuDemo::kQuietSeconds - 1)) << "the demo starts only after 30 s";
    ASSERT_TRUE(rig.runUntil(level, 2));
    rig.world.frame(test::kFrame);
    ASSERT_NE(rig.label(), nullptr);
    EXPECT_EQ(rig.label()->text, "DEMO");
    EXPECT_EQ(rig.world.store().read(kCoinKey), 0) << "the demo plays on a fresh store, as its run was made";

    bool won = false;
    for (double t = 0; t < 90 && !won; t += test::kFrame) {  // game time: the first demo run, b1, wins in about 70 s
        rig.world.frame(test::kFrame);
        won = rig.world.activeSceneName() == level && rig.world.store().read(kWinKey) > 0;
    }
    EXPECT_TRUE(won) << "the demo's run wins its level";
    ASSERT_TRUE(rig.runUntil("Menu", MenuDemo::kAfterRun + 1)) << "the demo ends after its win";
    rig.world.frame(test::kFrame);
    EXPECT_FALSE(rig.demo.playing());
    EXPECT_EQ(rig.player.read(kCoinKey), 777);
    EXPECT_EQ(rig.player.read(kWinKey), 3);
    EXPECT_EQ(rig.player.values().count(std::string(kRemoveAdsKey)), 0u);
    EXPECT_EQ(rig.world.store().read(kCoinKey), 777) << "the menu reads the player's store again";
}

TEST(MenuDemo, AHandBringsTheMenuBackAndRestartsTheQuietSpell) {
    DemoRig rig;
    const std::string level = rig.demo.levels().front();
    ASSERT_TRUE(rig.runUntil(level, MenuDemo::kQuietSeconds + 1));
    for (int i = 0; i < 60; ++i) rig.world.frame(test::kFrame);
    rig.world.inputState().noteHand();
    ASSERT_TRUE(rig.runUntil("Menu", 0.2));
    rig.world.inputState().noteHand();  // a hand in the menu: 30 quiet seconds from here
    EXPECT_FALSE(rig.runUntil(rig.demo.levels().at(1 % rig.demo.levels().size()), MenuDemo::kQuietSeconds - 1));
    EXPECT_EQ(rig.player.read(kCoinKey), 777);
}

}  // namespace
}  // namespace sidearm
