// The menu scene: loading it and running its first frame (target: at most 5 ms), and one headless
// frame of the loaded menu (target: at most 20 µs at the median). Each beside a bare baseline in the
// same program: an empty scene of the scene list loaded and stepped the same way.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "engine/World.hpp"
#include "support/TestWorld.hpp"

namespace {

using namespace sidearm;

constexpr float kFrame = 1.0f / 60;

void BM_MenuLoadAndFirstFrame(benchmark::State& state) {
    World world{sidearm::test::gameConfig()};
    for (auto _ : state) {
        world.loadSceneNow("Menu");
        world.frame(kFrame);
    }
    state.counters["objects"] = static_cast<double>(world.roots().size());
}
BENCHMARK(BM_MenuLoadAndFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The bare baseline: a scene file with one empty object, loaded and stepped the same way.
std::string bareScene() {
    const std::string path = "/tmp/sidearm-bench-bare-scene.json";
    std::ofstream(path) << R"({"objects": [{"name": "Empty"}]})";
    return path;
}

void BM_BareLoadAndFirstFrame(benchmark::State& state) {
    World world{sidearm::test::gameConfig()};
    const std::string path = bareScene();
    for (auto _ : state) {
        world.loadSceneFile(path);
        world.frame(kFrame);
    }
}
BENCHMARK(BM_BareLoadAndFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MenuFrame(benchmark::State& state) {
    World world{sidearm::test::gameConfig()};
    world.loadSceneNow("Menu");
    for (int i = 0; i < 60; ++i) world.frame(kFrame);  // past the first frame's one-off work
    for (auto _ : state) world.frame(kFrame);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_BareFrame(benchmark::State& state) {
    World world{sidearm::test::gameConfig()};
    world.loadSceneFile(bareScene());
    for (int i = 0; i < 60; ++i) world.frame(kFrame);
    for (auto _ : state) world.frame(kFrame);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
