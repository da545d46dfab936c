// What a branch of the level prover costs: a copy of the process made with fork at a decision point
// that runs a 0.6 s look-ahead, against re-simulating the level from its start to that point and then the
// look-ahead (what a search without snapshots pays). The argument is the decision point's game time in
// seconds; the level is b13, played standing. branchBelowWaitingCopies forks below a line of that many
// waiting processes, as a depth-first search that keeps a process at every decision would: the kernel's
// bookkeeping of the pages they may share makes each fork dearer the longer the line.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

// One branch: a copy that plays the look-ahead and ends.
void branch(Level& level) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (int i = 0; i < kLookAheadFrames; ++i) level.world->frame(kFrame);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
}

void branchByFork(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0) * 60));
    for (auto _ : state) branch(level);
}
BENCHMARK(branchByFork)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

void branchByReplay(benchmark::State& state) {
    for (auto _ : state) {
        Level level(static_cast<int>(state.range(0) * 60) + kLookAheadFrames);
        benchmark::DoNotOptimize(level.world->gameTime());
    }
}
BENCHMARK(branchByReplay)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

// Branches 10 s into the level, below a line of range(0) waiting copies, each having played a frame
// (as each decision of a search plays some). The deepest copy times its branches and hands the mean up
// through a pipe.
void branchBelowWaitingCopies(benchmark::State& state) {
    Level level(600);
    constexpr int kBranches = 100;
    for (auto _ : state) {
        int fds[2];
        if (::pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const pid_t first = ::fork();
        if (first == 0) {
            ::close(fds[0]);
            for (int d = 0; d < state.range(0); ++d) {
                level.world->frame(kFrame);
                const pid_t pid = ::fork();
                if (pid != 0) {
                    int status = 0;
                    ::waitpid(pid, &status, 0);
                    ::_exit(0);
                }
            }
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kBranches; ++i) branch(level);
            const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kBranches;
            const bool written = ::write(fds[1], &each, sizeof each) == static_cast<ssize_t>(sizeof each);
            ::_exit(written ? 0 : 1);
        }
        ::close(fds[1]);
        double each = 0;
        const bool read = ::read(fds[0], &each, sizeof each) == static_cast<ssize_t>(sizeof each);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(first, &status, 0);
        if (!read) {
            state.SkipWithError("the deepest copy reported nothing");
            break;
        }
        state.SetIterationTime(each);
    }
}
BENCHMARK(branchBelowWaitingCopies)->Arg(0)->Arg(40)->Arg(300)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sidearm
