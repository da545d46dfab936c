#pragma once
// Two forms of one workload timed in turns of a few frames each, within one run, so that a burst of
// other work on the machine falls on both alike: the loop of the ratio benchmarks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace sidearm::bench {

/// Runs `frames` steps of `world`, then as many of `bare`, once per benchmark iteration, and reports
/// world_us and bare_us (per frame), their ratio, and ratio_median: the median of each turn's ratio,
/// which a burst of other work on the machine during a few turns does not move.
template <class World, class Bare>
void takeTurns(benchmark::State& state, World& world, Bare& bare, int frames) {
    using Clock = std::chrono::steady_clock;
    double worldSeconds = 0, bareSeconds = 0;
    std::vector<double> turns;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < frames; ++i) world.step();
        auto t1 = Clock::now();
        for (int i = 0; i < frames; ++i) bare.step();
        auto t2 = Clock::now();
        const double w = std::chrono::duration<double>(t1 - t0).count();
        const double b = std::chrono::duration<double>(t2 - t1).count();
        worldSeconds += w;
        bareSeconds += b;
        if (b > 0) turns.push_back(w / b);
    }
    const double all = static_cast<double>(state.iterations()) * frames;
    state.counters["world_us"] = worldSeconds * 1e6 / all;
    state.counters["bare_us"] = bareSeconds * 1e6 / all;
    state.counters["ratio"] = bareSeconds > 0 ? worldSeconds / bareSeconds : 0;
    if (!turns.empty()) {
        auto mid = turns.begin() + static_cast<std::ptrdiff_t>(turns.size() / 2);
        std::nth_element(turns.begin(), mid, turns.end());
        state.counters["ratio_median"] = *mid;
    }
}

}  // namespace sidearm::bench
