// A full frame of the test level, logic and physics together (target: at most 50 µs at the median).
// The soldier walks right and fires now and then, so bullets, the laser's cycle, contacts, regeneration,
// the HUD and the camera all take part; each iteration is one 1/60 s frame of game time.
#include <benchmark/benchmark.h>

#include "engine/World.hpp"
#include "host/Object.hpp"
#include "player/Player.hpp"
#include "support/TestWorld.hpp"

namespace {

using namespace sidearm;

void BM_TestLevelFrame(benchmark::State& state) {
    World world{sidearm::test::gameConfig()};
    world.loadSceneNow("b1");
    Player* player = world.findByName("Player")->get<Player>();
    for (int i = 0; i < 60; ++i) world.frame(1.0f / 60);  // past the first frame's one-off work
    long frame = 0;
    for (auto _ : state) {
        // Walk right for two seconds, back for two, firing a shot every half second of the run.
        if (frame % 240 == 0) player->Bright();
        if (frame % 240 == 120) player->Bleft();
        if (frame % 30 == 0) {
            if (player->ammo < 1) player->ReloadGun();
            player->Fire();
        }
        world.frame(1.0f / 60);
        ++frame;
    }
    state.counters["objects"] = static_cast<double>(world.roots().size());
}
BENCHMARK(BM_TestLevelFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
