// Without threads (the browser) the service does its due work in runDue, which the platform calls once a
// frame just before it: every callback reaches that frame's step 2, before its updates, as a worker's would.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/SimulatedAds.hpp"
#include "engine/World.hpp"
#include "host/Component.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

class UpdateCounter final : public Component {
public:
    int updates = 0;
    void onUpdate() override { ++updates; }
};

TEST(GameThreadAds, DueWorkIsHandedToTheFrameRunDuePrecedesBeforeItsUpdates) {
    SimulatedAds ads({.loadDelay = 0, .showLength = 0, .threaded = false});
    WorldConfig config;
    config.ads = &ads;
    World world(sidearm::test::gameConfig(config));
    std::vector<std::thread::id> posters;
    ads.setPoster([&](std::function<void()> f) {
        posters.push_back(std::this_thread::get_id());
        world.post(std::move(f));
    });
    world.startEmptyScene("Menu");
    auto& counter = world.createObject("counter").add<UpdateCounter>();
    world.runPendingCreation();

    // Each callback notes how many updates had run when it arrived, and the frame it arrived in.
    std::vector<std::pair<std::string, int>> arrivals;
    int frame = 0;
    auto arrived = [&](const char* what) {
        arrivals.emplace_back(what + std::string(" in frame ") + std::to_string(frame), counter.updates);
    };
    ads.initialize([&] { arrived("initialised"); });
    ads.loadRewarded("unit", {}, [&](AdHandle ad, const AdError* error) {
        arrived("loaded");
        ASSERT_EQ(error, nullptr);
        ads.onClosed(ad, [&] { arrived("closed"); });
        ads.showRewarded(ad, [&] { arrived("reward"); });
    });
    for (frame = 1; frame <= 3; ++frame) {
        ads.runDue();
        world.frame(1.0f / 60);
    }
    ads.setPoster({});
    // Frame 1 gets the loads; the show begun in its step 2 closes in frame 2's runDue, before frame 2's updates.
    const std::vector<std::pair<std::string, int>> expected = {
        {"initialised in frame 1", 0}, {"loaded in frame 1", 0}, {"reward in frame 2", 1}, {"closed in frame 2", 1}};
    EXPECT_EQ(arrivals, expected);
    for (auto id : posters) EXPECT_EQ(id, std::this_thread::get_id()) << "no thread of its own";
}

}  // namespace
}  // namespace sidearm
