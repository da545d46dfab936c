// Every level can be finished by a player: a recorded run of each (tests/fixtures/levels/bN-input.json,
// the format of `sidearm --input`) is replayed headless through the platform's frame driver, walking,
// jumping and fighting the soldier to the finish without dying. Where a level has enemies the run
// kills at least one and ends with coins earned, so its fights can be won and are not walked past;
// and the soldier still stands a few seconds after the win (no void past the flag, no last bomb).
// Each run prints its figures: game time, soldiers and planes killed of those placed, coins earned and
// the lowest health on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/AudioManager.hpp"
#include "enemies/EnemySolider.hpp"
#include "enemies/WarPlane.hpp"
#include "engine/World.hpp"
#include "flow/GameMaster.hpp"
#include "game/LevelCatalogue.hpp"
#include "host/Store.hpp"
#include "platform/FrameDriver.hpp"
#include "player/PlayerStats.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

constexpr float kFrame = 1.0f / 60;  // the headless default, which the runs were recorded at
constexpr double kLongestRun = 400;  // seconds; the longest recorded run takes under 200
constexpr double kAfterTheWin = 3;   // seconds the soldier must outlive its win

int soldiersIn(const World& world) {
    int n = 0;
    world.forEachObject([&](Object& o) { n += o.get<EnemySolider>() != nullptr; });
    return n;
}

int planesIn(const World& world) {
    int n = 0;
    world.forEachObject([&](Object& o) { n += o.get<WarPlane>() != nullptr; });
    return n;
}

TEST(LevelCompletion, EveryLevelsRecordedRunReachesTheFinishWithoutDying) {
    for (int n = 1; n <= kLevelCount; ++n) {
        const std::string scene = levelSceneName(n);
        SCOPED_TRACE(scene);
        PlayerStats::instance = nullptr;
        GameMaster::gm = nullptr;
        AudioManager::instance = nullptr;
        World world{sidearm::test::gameConfig()};
        std::vector<std::string> errors;
        world.log().addSink([&](LogLevel l, std::string_view t) {
            if (l == LogLevel::Error) errors.emplace_back(t);
        });
        ASSERT_TRUE(world.loadSceneNow(scene));
        RunOptions options;
        options.headless = true;
        options.inputFile = std::string(SIDEARM_FIXTURES_DIR) + "/levels/" + scene + "-input.json";
        FrameDriver driver(world, options);
        ASSERT_EQ(driver.prepare(), 0) << (errors.empty() ? "" : errors.front());

        Object* hud = world.findByTag("GM");
        ASSERT_NE(hud, nullptr);
        Object* win = hud->findChild("WinPanel");
        Object* end = hud->findChild("EndGamePanel");
        Object* death = hud->findChild("DeathPanel");
        ASSERT_TRUE(win && end && death);

        const int soldiers = soldiersIn(world), planes = planesIn(world);
        bool died = false;
        int lowest = PlayerStats::instance ? PlayerStats::instance->curHealth() : 0;
        while (world.store().read(kWinKey) == 0 && driver.clock() < kLongestRun) {
            driver.frame(kFrame, {1280, 720});
            died = died || death->shownSelf();
            if (PlayerStats::instance) lowest = std::min(lowest, PlayerStats::instance->curHealth());
        }
        const int soldiersKilled = soldiers - soldiersIn(world), planesKilled = planes - planesIn(world);
        std::printf("%-4s %6.1f s  soldiers %2d/%-2d  planes %d/%d  coins %4d  lowest health %3d\n", scene.c_str(),
                    world.levelTime(), soldiersKilled, soldiers, planesKilled, planes, world.store().read(kCoinKey), lowest);
        EXPECT_EQ(planesKilled, planes) << "every plane can be shot down, and the run does";
        EXPECT_EQ(world.store().read(kWinKey), n) << "not finished after " << driver.clock() << " s";
        EXPECT_FALSE(died) << "the soldier died on the way";
        if (soldiers + planes > 0) {
            EXPECT_GT(soldiersKilled + planesKilled, 0) << "no enemy killed";
            EXPECT_GT(world.store().read(kCoinKey), 0) << "no coins earned";
        }
        for (const double won = driver.clock(); driver.clock() < won + kAfterTheWin;) driver.frame(kFrame, {1280, 720});
        EXPECT_FALSE(death->shownSelf()) << "the soldier died after its win";
        EXPECT_EQ(win->shownSelf(), n < kLevelCount);
        EXPECT_EQ(end->shownSelf(), n == kLevelCount);
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

}  // namespace
}  // namespace sidearm
