// A full frame of a real level, logic and physics together (target: at most 50 µs at the median).
// The level's recorded finishing run is replayed (its input applied as the frame driver applies it), so
// the soldier walks, jumps, fights its enemies, opens gold boxes and is bombed as a player would be; each
// iteration is one 1/60 s World frame, and the level starts over (outside the timing) once it is won.
//
//   build/<dir>/bench/bench_level_frame
//
// The heaviest levels are the last three (the most objects, three or four soldiers and two planes with
// their bombs): run this way over all twenty (DenseRange(1, 20)), b18 to b20 cost the most, within a few
// per cent of each other. b1, the lightest, is there for comparison.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "audio/AudioManager.hpp"
#include "engine/World.hpp"
#include "flow/GameMaster.hpp"
#include "game/LevelCatalogue.hpp"
#include "host/Store.hpp"
#include "platform/InputMapper.hpp"
#include "platform/ScriptedInput.hpp"
#include "player/PlayerStats.hpp"
#include "support/TestWorld.hpp"

namespace {

using namespace sidearm;

constexpr float kFrame = 1.0f / 60;  // the frame time the runs were recorded at

/// One level with its recorded run, ready to step.
struct LevelRun {
    std::unique_ptr<World> world;
    std::unique_ptr<InputMapper> mapper;
    std::optional<ScriptedInput> script;
    double clock = 0;
    explicit LevelRun(int level) {
        PlayerStats::instance = nullptr;
        GameMaster::gm = nullptr;
        AudioManager::instance = nullptr;
        world = std::make_unique<World>(sidearm::test::gameConfig());
        const std::string scene = levelSceneName(level);
        world->loadSceneNow(scene);
        mapper = std::make_unique<InputMapper>(*world);
        std::string error;
        script =
            ScriptedInput::load(std::string(SIDEARM_FIXTURES_DIR) + "/levels/" + scene + "-input.json", world->registry(), error);
    }
    bool over() const { return world->store().read(kWinKey) != 0 || clock > 40; }
    void frame() {
        if (script) script->apply(*world, *mapper, clock);
        world->frame(kFrame);
        clock += kFrame;
    }
};

void BM_LevelFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    auto run = std::make_unique<LevelRun>(level);
    long objects = 0, frames = 0, wins = 0;
    for (auto _ : state) {
        if (run->over()) {
            wins += run->world->store().read(kWinKey) != 0;
            state.PauseTiming();
            run = std::make_unique<LevelRun>(level);
            state.ResumeTiming();
        }
        run->frame();
        objects += static_cast<long>(run->world->roots().size());
        ++frames;
    }
    state.counters["objects"] = frames ? static_cast<double>(objects) / static_cast<double>(frames) : 0;
    state.counters["wins"] = static_cast<double>(wins);  // the replays reached the finish
}
BENCHMARK(BM_LevelFrame)
    ->Arg(18)
    ->Arg(19)
    ->Arg(20)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
