// The advertising service reports on its worker thread; every callback must still run on the game
// thread, at step 2 of a frame (before that frame's updates). Also run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/SimulatedAds.hpp"
#include "engine/World.hpp"
#include "host/Component.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

// Marks each frame's update step in the event list.
class UpdateMarker final : public Component {
public:
    std::vector<std::string>* events = nullptr;
    void onUpdate() override {
        if (events) events->push_back("update");
    }
};

TEST(AdsHandOver, WorkerCallbacksRunOnTheGameThreadBeforeTheFramesUpdates) {
    SimulatedAds ads({.loadDelay = 0.01f, .showLength = 0.01f});
    WorldConfig config;
    config.ads = &ads;
    World world(sidearm::test::gameConfig(config));
    std::mutex postersMutex;
    std::vector<std::thread::id> posters;
    ads.setPoster([&](std::function<void()> f) {
        {
            std::lock_guard lock(postersMutex);
            posters.push_back(std::this_thread::get_id());
        }
        world.post(std::move(f));
    });

    world.startEmptyScene("Menu");
    auto& marker = world.createObject("marker").add<UpdateMarker>();
    world.runPendingCreation();
    std::vector<std::string> events;  // touched by the game thread only
    marker.events = &events;

    const auto game = std::this_thread::get_id();
    int callbacks = 0;
    auto arrived = [&](const char* what) {
        EXPECT_EQ(std::this_thread::get_id(), game) << what;
        events.push_back(what);
        ++callbacks;
    };
    ads.initialize([&] { arrived("initialised"); });
    ads.loadRewarded("unit", {}, [&](AdHandle ad, const AdError* error) {
        arrived("loaded");
        ASSERT_EQ(error, nullptr);
        ads.onClosed(ad, [&] { arrived("closed"); });
        ads.showRewarded(ad, [&] { arrived("reward"); });
    });

    for (int i = 0; i < 2000 && callbacks < 4; ++i) {
        events.push_back("frame");
        world.frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ads.setPoster({});
    ASSERT_EQ(callbacks, 4);

    // Walking back from each callback, the frame's start comes before any update.
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i] == "frame" || events[i] == "update") continue;
        std::size_t j = i;
        while (j > 0 && events[j] != "frame" && events[j] != "update") --j;
        EXPECT_EQ(events[j], "frame") << events[i] << " ran after the frame's updates";
    }
    std::lock_guard lock(postersMutex);
    ASSERT_FALSE(posters.empty());
    for (auto id : posters) EXPECT_NE(id, game) << "the hand-over should start on the worker";
}

}  // namespace
}  // namespace sidearm
