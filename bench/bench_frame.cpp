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

void frameOverThousandObjects(benchmark::State& state) {
    test::TestWorld t;
    for (int i = 0; i < 1000; ++i) t.object("O" + std::to_string(i)).add<Idle>();
    t.start();
    t.step(2);  // past the first-frame hooks
    for (auto _ : state) t->frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(frameOverThousandObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sidearm
