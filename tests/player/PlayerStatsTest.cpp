/*
 * Checks the clamping of health, the shared PlayerStats::instance pointer and the width of the
 * health bar's fill. The record tests build a bare World with an empty scene, while the indicator
 * tests call SetHealth on a LevelRig. The instance pointer is static and outlives a World, so the
 * test that depends on it clears it first.
 */
#include <climits>

#include <gtest/gtest.h>

#include "engine/World.hpp"
#include "player/LevelRig.hpp"
#include "player/PlayerStats.hpp"
#include "player/StatusIndicator.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

TEST(PlayerStats, CurrentHealthIsClampedToZeroAndTheMaximum) {
    World world{sidearm::test::gameConfig()};
    world.startEmptyScene("b1");
    auto& stats = world.createObject("Stats").add<PlayerStats>();
    stats.maxHealth = 150;
    const struct {
        std::int32_t set, expected;
    } cases[] = {{75, 75}, {0, 0}, {150, 150}, {151, 150}, {-1, 0}, {INT_MAX, 150}, {INT_MIN, 0}};
    for (auto c : cases) {
        stats.setCurHealth(c.set);
        EXPECT_EQ(stats.curHealth(), c.expected) << "set " << c.set;
    }
}

TEST(PlayerStats, FirstLivingRecordIsTheInstanceAndARemovedOneIsReplaced) {
    PlayerStats::instance = nullptr;
    World world{sidearm::test::gameConfig()};
    world.startEmptyScene("b1");
    auto& first = world.createObject("First").add<PlayerStats>();
    auto& second = world.createObject("Second").add<PlayerStats>();
    // Both records are pending when creation runs, so this shows which of two candidates from one
    // pass becomes the instance.
    world.runPendingCreation();
    EXPECT_EQ(PlayerStats::instance.get(), &first);  // the second record is ignored
    (void)second;

    world.startEmptyScene("b2");  // the old scene's record is gone
    EXPECT_FALSE(PlayerStats::instance);
    auto& next = world.createObject("Next").add<PlayerStats>();
    world.runPendingCreation();
    EXPECT_EQ(PlayerStats::instance.get(), &next);
}

TEST(StatusIndicator, ScalesTheFillByTheShareLeftAndKeepsTheOtherScales) {
    testing::LevelRig rig;
    rig.start();
    // Y and z get values other than 1, so a SetHealth that rewrote the whole scale would be
    // noticed.
    rig.barFill->transform().setLocalScale({1, 0.7f, 2});
    // 75 of 150 gives 0.5, and a maximum of 0 must give 0 instead of a division by zero.
    const struct {
        int cur, max;
        float x;
    } cases[] = {{75, 150, 0.5f}, {0, 100, 0}, {100, 100, 1}, {1, 350, 1.f / 350}, {5, 0, 0}};
    for (auto c : cases) {
        rig.indicator->SetHealth(c.cur, c.max);
        const Vec3 s = rig.barFill->transform().localScale();
        EXPECT_FLOAT_EQ(s.x, c.x) << c.cur << " of " << c.max;
        EXPECT_FLOAT_EQ(s.y, 0.7f);
        EXPECT_FLOAT_EQ(s.z, 2);
    }
}

TEST(StatusIndicator, MissingFillIsReportedOnItsFirstFrameAndIgnored) {
    testing::LevelRig rig;
    // Cleared before start, so the first frame already finds it missing.
    rig.indicator->healthBarRect = nullptr;
    rig.start();
    rig.frames(1);
    EXPECT_TRUE(rig.logged(LogLevel::Error, "STATUS INDICATOR: No health bar object referenced!"));
    rig.indicator->SetHealth(10, 100);  // no fill: nothing to scale, nothing breaks
}

}  // namespace
}  // namespace sidearm
