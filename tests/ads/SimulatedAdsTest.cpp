// The simulated service on its own: the test thread plays the game thread and pumps the posted calls.
// Every behaviour holds alike with the worker thread and without it (the browser's mode, where the game
// thread does the due work once a frame).
#include "engine/SimulatedAds.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sidearm {
namespace {

// Collects what the service hands over and runs it on the calling thread.
struct Pump {
    std::mutex mutex;
    std::vector<std::function<void()>> calls;

    void attach(SimulatedAds& ads) {
        ads.setPoster([this](std::function<void()> f) {
            std::lock_guard lock(mutex);
            calls.push_back(std::move(f));
        });
    }
    std::vector<std::function<void()>> take() {
        std::lock_guard lock(mutex);
        return std::exchange(calls, {});
    }
    void run(SimulatedAds& ads) {
        ads.waitIdle();
        for (auto& f : take()) f();
    }
};

// Each test runs twice: with the worker thread, and with the due work done on the calling thread.
class SimulatedAdsModes : public testing::TestWithParam<bool> {
protected:
    static bool threaded() { return GetParam(); }
    static SimulatedAdsOptions quick() { return {.loadDelay = 0, .showLength = 0, .threaded = threaded()}; }
};

struct Loaded {
    AdHandle handle = 0;
    std::string error;
    int calls = 0;
};

auto recordInto(Loaded& l) {
    return [&l](AdHandle h, const AdError* e) {
        ++l.calls;
        l.handle = h;
        l.error = e ? e->message : "";
    };
}

TEST_P(SimulatedAdsModes, RewardedAdvertLoadsShowsPaysThenClosesOnce) {
    SimulatedAds ads(quick());
    Pump pump;
    pump.attach(ads);
    std::vector<std::string> events;

    Loaded l;
    ads.loadRewarded("unit", {}, recordInto(l));
    EXPECT_EQ(l.calls, 0) << "the load reports on a later hand-over, never inside the call";
    pump.run(ads);
    ASSERT_EQ(l.calls, 1);
    ASSERT_NE(l.handle, 0u);
    EXPECT_EQ(l.error, "");
    EXPECT_TRUE(ads.canShow(l.handle));

    ads.onClosed(l.handle, [&] { events.push_back("closed"); });
    ads.onFailedToShow(l.handle, [&](const AdError& e) { events.push_back("failed " + e.message); });
    ads.showRewarded(l.handle, [&] { events.push_back("reward"); });
    EXPECT_FALSE(ads.canShow(l.handle));
    pump.run(ads);
    EXPECT_EQ(events, (std::vector<std::string>{"reward", "closed"}));
    EXPECT_FALSE(ads.showing());

    // Shown once: a second show fails instead of paying again.
    events.clear();
    ads.showRewarded(l.handle, [&] { events.push_back("reward"); });
    pump.run(ads);
    EXPECT_EQ(events, (std::vector<std::string>{"failed simulated: not ready"}));

    // A dead handle is ignored everywhere, and handles are never reused.
    ads.destroy(l.handle);
    ads.destroy(l.handle);
    EXPECT_FALSE(ads.alive(l.handle));
    EXPECT_FALSE(ads.canShow(l.handle));
    events.clear();
    ads.showRewarded(l.handle, [&] { events.push_back("reward"); });
    ads.onClosed(l.handle, [&] { events.push_back("closed"); });
    pump.run(ads);
    EXPECT_TRUE(events.empty());
    Loaded next;
    ads.loadRewarded("unit", {}, recordInto(next));
    pump.run(ads);
    EXPECT_GT(next.handle, l.handle);
}

TEST_P(SimulatedAdsModes, FailuresArriveAsErrorsAndEvents) {
    {
        SimulatedAds ads({.loadDelay = 0, .showLength = 0, .failLoad = true, .threaded = threaded()});
        Pump pump;
        pump.attach(ads);
        Loaded rewarded, interstitial;
        ads.loadRewarded("unit", {}, recordInto(rewarded));
        ads.loadInterstitial("unit", {}, recordInto(interstitial));
        pump.run(ads);
        for (const Loaded* l : {&rewarded, &interstitial}) {
            EXPECT_EQ(l->calls, 1);
            EXPECT_EQ(l->handle, 0u);
            EXPECT_EQ(l->error, SimulatedAds::kNoFill);
        }
    }
    {
        SimulatedAds ads({.loadDelay = 0, .showLength = 0, .failShow = true, .threaded = threaded()});
        Pump pump;
        pump.attach(ads);
        Loaded l;
        ads.loadRewarded("unit", {}, recordInto(l));
        pump.run(ads);
        ASSERT_TRUE(ads.canShow(l.handle));
        std::vector<std::string> events;
        ads.onClosed(l.handle, [&] { events.push_back("closed"); });
        ads.onFailedToShow(l.handle, [&](const AdError& e) { events.push_back(e.message); });
        ads.showRewarded(l.handle, [&] { events.push_back("reward"); });
        pump.run(ads);
        EXPECT_EQ(events, (std::vector<std::string>{SimulatedAds::kShowFailed}));
        EXPECT_FALSE(ads.canShow(l.handle));
    }
}

TEST_P(SimulatedAdsModes, InAWindowThePlayerClosesAndOnlyAFullViewingPays) {
    struct Case {
        float showLength;
        bool watchedToEnd;
        bool pays;
    };
    for (Case c : {Case{0, true, true}, Case{0, false, false}, Case{3600, true, false}}) {
        SCOPED_TRACE(testing::Message() << "length " << c.showLength << " watched " << c.watchedToEnd);
        SimulatedAds ads({.loadDelay = 0, .showLength = c.showLength, .headless = false, .threaded = threaded()});
        Pump pump;
        pump.attach(ads);
        Loaded l;
        ads.loadRewarded("unit", {}, recordInto(l));
        pump.run(ads);
        std::vector<std::string> events;
        ads.onClosed(l.handle, [&] { events.push_back("closed"); });
        ads.showRewarded(l.handle, [&] { events.push_back("reward"); });
        pump.run(ads);
        ASSERT_TRUE(ads.showing());
        EXPECT_EQ(ads.showing()->ad, l.handle);
        EXPECT_TRUE(ads.showing()->rewarded);
        EXPECT_TRUE(events.empty()) << "nothing closes by itself in a window";

        ads.closeShowing(c.watchedToEnd);
        EXPECT_FALSE(ads.showing());
        EXPECT_TRUE(events.empty()) << "even the player's close is handed over, not run inline";
        pump.run(ads);
        const std::vector<std::string> expected =
            c.pays ? std::vector<std::string>{"reward", "closed"} : std::vector<std::string>{"closed"};
        EXPECT_EQ(events, expected);
        ads.closeShowing(true);  // nothing showing: ignored
        pump.run(ads);
        EXPECT_EQ(events.size(), c.pays ? 2u : 1u);
    }
}

TEST_P(SimulatedAdsModes, BannersFillAfterTheDelayAndLeaveWhenDestroyed) {
    SimulatedAds ads(quick());
    Pump pump;
    pump.attach(ads);
    const AdHandle a = ads.createBanner("bottom");
    const AdHandle b = ads.createBanner("bottom");
    ads.loadBanner(b, {});
    pump.run(ads);
    auto banners = ads.banners();
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_FALSE(banners[0].loaded);
    EXPECT_TRUE(banners[1].loaded);
    ads.destroyBanner(a);
    ads.destroyBanner(a);
    ads.loadBanner(a, {});  // dead: ignored
    pump.run(ads);
    banners = ads.banners();
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_EQ(banners[0].handle, b);
}

TEST_P(SimulatedAdsModes, NothingIsCalledAfterTheAdvertOrTheServiceIsGone) {
    Pump pump;
    int calls = 0;
    {
        // Destroyed while loading: the load never reports.
        SimulatedAds ads({.loadDelay = 0.05f, .showLength = 0, .threaded = threaded()});
        pump.attach(ads);
        Loaded l;
        ads.loadInterstitial("unit", {}, recordInto(l));
        ads.destroy(1);
        pump.run(ads);
        EXPECT_EQ(l.calls, 0);

        // Hand-overs still queued when the service goes do nothing when they run later.
        ads.initialize([&] { ++calls; });
        ads.loadRewarded("unit", {}, [&](AdHandle, const AdError*) { ++calls; });
        ads.waitIdle();
    }
    auto late = pump.take();
    EXPECT_EQ(late.size(), 2u);
    for (auto& f : late) f();
    EXPECT_EQ(calls, 0);

    // With the poster cleared nothing is handed over; work still queued is dropped at destruction.
    SimulatedAds ads({.loadDelay = 0, .showLength = 0, .threaded = threaded()});
    pump.attach(ads);
    ads.setPoster({});
    ads.initialize([&] { ++calls; });
    ads.waitIdle();
    EXPECT_TRUE(pump.take().empty());
    SimulatedAds slow({.loadDelay = 3600, .threaded = threaded()});
    slow.initialize([&] { ++calls; });  // the destructor must not wait an hour for it
}

// A driven clock: work is due by the run's own time, and advanceTo returns only once it is handed over,
// so a headless run sees every callback on the same frame however fast the machine is.
TEST_P(SimulatedAdsModes, DrivenClockHandsOverExactlyWhatIsDueByTheGivenTime) {
    SimulatedAds ads({.loadDelay = 0.5f, .showLength = 2, .drivenClock = true, .threaded = threaded()});
    Pump pump;
    pump.attach(ads);
    Loaded l;
    ads.loadRewarded("unit", {}, recordInto(l));

    ads.advanceTo(0.49);
    for (auto& f : pump.take()) f();
    EXPECT_EQ(l.calls, 0) << "not due yet, whatever the wall clock says";

    ads.advanceTo(0.5);
    for (auto& f : pump.take()) f();
    ASSERT_EQ(l.calls, 1);
    ASSERT_NE(l.handle, 0u);

    bool paid = false, closed = false;
    ads.onClosed(l.handle, [&] { closed = true; });
    ads.showRewarded(l.handle, [&] { paid = true; });
    ads.advanceTo(2.4);
    for (auto& f : pump.take()) f();
    EXPECT_FALSE(paid || closed) << "the advert runs its length on the driven clock";
    ads.advanceTo(2.5);
    for (auto& f : pump.take()) f();
    EXPECT_TRUE(paid && closed);
}

// Without a worker nothing happens between frames: the due work waits for runDue, however long ago it
// came due, and a zero delay queued by due work still reaches the same hand-over.
TEST(SimulatedAdsWithoutThreads, DueWorkRunsOnlyInRunDueOnTheCallingThread) {
    SimulatedAds ads({.loadDelay = 0, .showLength = 0, .threaded = false});
    Pump pump;
    pump.attach(ads);
    Loaded l;
    ads.loadRewarded("unit", {}, recordInto(l));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(pump.take().empty()) << "no thread did the work behind the game's back";
    EXPECT_FALSE(ads.canShow(1));

    ads.runDue();
    for (auto& f : pump.take()) f();
    ASSERT_EQ(l.calls, 1);
    bool paid = false;
    ads.showRewarded(l.handle, [&] { paid = true; });
    ads.runDue();  // the show's end, due at once, and its hand-over
    const auto calls = pump.take();
    EXPECT_EQ(calls.size(), 1u);
    for (auto& f : calls) f();
    EXPECT_TRUE(paid);

    SimulatedAds later({.loadDelay = 3600, .threaded = false});
    pump.attach(later);
    later.initialize([] {});
    later.runDue();
    EXPECT_TRUE(pump.take().empty()) << "not due yet";
}

INSTANTIATE_TEST_SUITE_P(Threads, SimulatedAdsModes, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Worker" : "GameThread"; });

}  // namespace
}  // namespace sidearm
