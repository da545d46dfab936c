// What a branch of the level prover costs: a copy of the process made with fork at a decision point
// that runs a 0.6 s look-ahead, against re-simulating the level from its start to that point and then the
// look-ahead (what a search without snapshots pays). The argument is the decision point's game time in
// seconds; the level is b13, played standing.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "app/ComponentList.hpp"
#include "app/QuietAds.hpp"
#include "engine/World.hpp"

namespace sidearm {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kLookAheadFrames = 36;

struct Level {
    QuietAds ads;
    std::unique_ptr<World> world;
    explicit Level(int frames) {
        WorldConfig config;
        config.ads = &ads;
        config.registerComponents = registerAllComponents;
        world = std::make_unique<World>(config);
        world->loadSceneNow("b13");
        for (int i = 0; i < frames; ++i) world->frame(kFrame);
    }
};

void branchByFork(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0) * 60));
    for (auto _ : state) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int i = 0; i < kLookAheadFrames; ++i) level.world->frame(kFrame);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
}
BENCHMARK(branchByFork)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

void branchByReplay(benchmark::State& state) {
    for (auto _ : state) {
        Level level(static_cast<int>(state.range(0) * 60) + kLookAheadFrames);
        benchmark::DoNotOptimize(level.world->gameTime());
    }
}
BENCHMARK(branchByReplay)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sidearm
