#pragma once
// Two forms of one workload timed in turns of a few frames each, within one run, so that a burst of
// other work on the machine falls on both alike: the loop of the ratio benchmarks.
#include <benchmark/benchmark.h>

#include <chrono>

namespace sidearm::bench {

/// Runs `frames` steps of `world`, then as many of `bare`, once per benchmark iteration, and reports
/// world_us and bare_us (per frame) and their ratio.
template <class World, class Bare>
void takeTurns(benchmark::State& state, World& world, Bare& bare, int frames) {
    using Clock = std::chrono::steady_clock;
    double worldSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < frames; ++i) world.step();
        auto t1 = Clock::now();
        for (int i = 0; i < frames; ++i) bare.step();
        auto t2 = Clock::now();
        worldSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double all = static_cast<double>(state.iterations()) * frames;
    state.counters["world_us"] = worldSeconds * 1e6 / all;
    state.counters["bare_us"] = bareSeconds * 1e6 / all;
    state.counters["ratio"] = bareSeconds > 0 ? worldSeconds / bareSeconds : 0;
}

}  // namespace sidearm::bench
