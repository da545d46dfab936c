// The engine's own cost of a frame: 1,000 objects, each with one component whose hooks are empty.
#include <benchmark/benchmark.h>

#include <string>

#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

class Idle final : public Component {
public:
    void onUpdate() override {}
    void onLateUpdate() override {}
    void onPhysicsStep() override {}
};

// frameTime 1/60: a physics step in five frames of six, as in the game.
// frameTime 1/1000: a step every twentieth frame, which leaves the hook loops and bookkeeping.
void frameOverThousandObjects(benchmark::State& state) {
    const float frameTime = 1.0f / static_cast<float>(state.range(0));
    test::TestWorld t;
    for (int i = 0; i < 1000; ++i) t.object("O" + std::to_string(i)).add<Idle>();
    t.start();
    t.step(2);  // past the first-frame hooks
    for (auto _ : state) t->frame(frameTime);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(frameOverThousandObjects)->Arg(60)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sidearm
