// How long an advert callback waits between the service's worker finishing and the game thread
// running it, with the frame loop paced at 60 Hz. The hand-over runs at step 2 of the next frame,
// so the wait is at most one frame (16.7 ms) and never two.
//
//     build/<dir>/bench/bench_ads
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "ads/AdScene.hpp"

namespace sidearm {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kFrame = std::chrono::microseconds(16667);

void BM_AdCallbackHandOverAt60Hz(benchmark::State& state) {
    testing_ads::AdScene scene;
    scene.world.startEmptyScene("Menu");

    std::atomic<long> frame{0};
    std::atomic<long> postedFrame{-1};
    std::atomic<Clock::rep> postedAt{0};
    scene.ads.setPoster([&](std::function<void()> f) {
        postedFrame = frame.load();
        postedAt = Clock::now().time_since_epoch().count();
        scene.world.post(std::move(f));
    });

    std::mt19937 rng(7);
    std::uniform_int_distribution<long> phase(0, kFrame.count() - 1);
    long worstFrames = 0;
    double totalFrames = 0, totalUs = 0, worstUs = 0;

    // Frames keep their own cadence; requests fall anywhere between two of them, as taps would.
    auto next = Clock::now() + kFrame;
    for (auto _ : state) {
        bool arrived = false;
        long ranFrame = 0;
        Clock::time_point ranAt;
        std::this_thread::sleep_until(next - kFrame + std::chrono::microseconds(phase(rng)));
        scene.ads.loadRewarded("bench", {}, [&](AdHandle ad, const AdError*) {
            ranAt = Clock::now();
            ranFrame = frame.load();
            arrived = true;
            scene.ads.destroy(ad);
        });
        while (!arrived) {
            std::this_thread::sleep_until(next);
            next += kFrame;
            ++frame;
            scene.world.frame(1.0f / 60);
        }
        const long frames = ranFrame - postedFrame.load();
        const double us =
            std::chrono::duration<double, std::micro>(ranAt - Clock::time_point(Clock::duration(postedAt.load()))).count();
        state.SetIterationTime(us / 1e6);
        worstFrames = std::max(worstFrames, frames);
        worstUs = std::max(worstUs, us);
        totalFrames += static_cast<double>(frames);
        totalUs += us;
    }
    scene.ads.setPoster({});
    const double n = static_cast<double>(state.iterations());
    state.counters["frames_mean"] = totalFrames / n;
    state.counters["frames_max"] = static_cast<double>(worstFrames);
    state.counters["latency_us_mean"] = totalUs / n;
    state.counters["latency_us_max"] = worstUs;
}
BENCHMARK(BM_AdCallbackHandOverAt60Hz)->UseManualTime()->Iterations(120)->Unit(benchmark::kMicrosecond);

// The machinery alone, unpaced: a load's hand-over and the frame that runs it.
void BM_AdLoadRoundTrip(benchmark::State& state) {
    testing_ads::AdScene scene;
    scene.world.startEmptyScene("Menu");
    for (auto _ : state) {
        bool arrived = false;
        scene.ads.loadRewarded("bench", {}, [&](AdHandle ad, const AdError*) {
            arrived = true;
            scene.ads.destroy(ad);
        });
        while (!arrived) scene.settle();
    }
}
BENCHMARK(BM_AdLoadRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sidearm
