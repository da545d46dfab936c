// The test level loads its interstitial as it starts, so a death shows one 0.1 s after the death
// panel opens (and "RemoveAds" keeps it away).
#include <gtest/gtest.h>

#include "engine/SimulatedAds.hpp"
#include "engine/World.hpp"
#include "host/Object.hpp"
#include "host/Store.hpp"
#include "player/Player.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

struct LevelRun {
    SimulatedAds ads{{.loadDelay = 0.5f, .showLength = 2, .drivenClock = true}};
    World world;
    double t = 0;

    explicit LevelRun(int removeAds) : world(config()) {
        ads.setPoster([this](std::function<void()> f) { world.post(std::move(f)); });
        world.store().write("RemoveAds", removeAds);
        EXPECT_TRUE(world.loadSceneNow("b1"));
    }
    ~LevelRun() { ads.setPoster({}); }
    WorldConfig config() {
        WorldConfig c = sidearm::test::gameConfig();
        c.ads = &ads;
        return c;
    }
    void stepFor(double seconds) {
        for (double end = t + seconds; t < end - 1e-9; t += 1.0 / 60) {
            ads.advanceTo(t);
            world.frame(1.0f / 60);
        }
    }
};

TEST(LevelInterstitial, ADeathShowsTheInterstitialTheLevelLoadedAtItsStartUnlessAdvertsAreRemoved) {
    for (int removeAds : {0, 1}) {
        LevelRun run(removeAds);
        run.stepFor(1.0);  // the load of the level's start has come back
        run.world.findByName("Player")->get<Player>()->DamagePlayer(9999999);
        run.stepFor(0.05);
        EXPECT_FALSE(run.ads.showing()) << "not before 0.1 s";
        run.stepFor(0.1);
        EXPECT_EQ(run.ads.showing().has_value(), removeAds == 0) << "RemoveAds " << removeAds;
    }
}

}  // namespace
}  // namespace sidearm
