// What a scene at the physics caps costs, to choose kMaxBodies and kMaxFixtures (engine/PhysicsLimits.hpp)
// from. Two scenes of N dynamic boxes (one Body and one BoxCollider each) on a static floor:
// - towers: columns of kTowerHeight boxes standing on each other, the heaviest load a scene can keep up
//   for long: every box touches the ones above and below, all start awake, and a column is one island;
// - pile: every box in the same place, the pathological case; the step's contact budget ends it.
//
//   build/release/bench/bench_physics_cap [--benchmark_filter=Towers]
//
// Counters: first_frame_ms (the first frame, which builds every body), frame_max_ms (the longest of the
// other kFrames frames at 1/60 s; a scene at the caps must keep both under
// 100), frame_mean_ms, peak_MiB (heap in use above what it was before the scene was built), contacts (Box2D
// contacts after the last frame) and stopped (1 when the physics refused to go on: the budget was met).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/PhysicsLimits.hpp"
#include "engine/PhysicsWorld.hpp"
#include "engine/World.hpp"
#include "host/Body.hpp"
#include "host/BoxCollider.hpp"
#include "host/Object.hpp"
#include "support/TestWorld.hpp"

namespace {

using namespace sidearm;

constexpr int kFrames = 180;  // three seconds: the towers settle and the first of them go to sleep
constexpr int kTowerHeight = 50;
constexpr float kFrame = 1.0f / 60;

std::size_t heapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

enum class Layout { Towers, TwoColliderTowers, Pile };

// n bodies and n colliders (2n - 1 for the towers of two-collider boxes), the floor's included.
void build(test::TestWorld& t, Layout layout, int n) {
    const int columns = (n + kTowerHeight - 1) / kTowerHeight;
    Object& floor = t.object("Floor");
    floor.add<Body>().type = BodyType::Static;
    floor.transform().setPosition({static_cast<float>(columns), -0.5f, 0});
    floor.add<BoxCollider>().size = {4.0f * static_cast<float>(columns) + 10, 1};
    for (int i = 0; i + 1 < n; ++i) {
        Object& box = t.object("Box");
        const bool pile = layout == Layout::Pile;
        const float x = pile ? 0 : 2.0f * static_cast<float>(i / kTowerHeight);
        const float y = pile ? 5 : 0.5f + static_cast<float>(i % kTowerHeight);
        box.transform().setPosition({x, y, 0});
        box.add<Body>();
        if (layout == Layout::TwoColliderTowers) {
            // Two halves, side by side: twice the colliders and the contacts of a tower.
            auto& left = box.add<BoxCollider>();
            left.size = {0.5f, 1};
            left.offset = {-0.25f, 0};
            auto& right = box.add<BoxCollider>();
            right.size = {0.5f, 1};
            right.offset = {0.25f, 0};
        } else {
            box.add<BoxCollider>().size = {1, 1};
        }
    }
    t.start();
}

void run(benchmark::State& state, Layout layout) {
    const int n = static_cast<int>(state.range(0));
    double worst = 0, first = 0, total = 0, peak = 0, contacts = 0, stopped = 0;
    int frames = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        std::size_t top = before;
        test::TestWorld t;
        build(t, layout, n);
        double spent = 0;
        for (int f = 0; f < kFrames && !t->quitRequested(); ++f) {
            const auto start = std::chrono::steady_clock::now();
            t->frame(kFrame);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            spent += s;
            double& longest = f == 0 ? first : worst;
            longest = std::max(longest, s);
            total += s;
            ++frames;
            top = std::max(top, heapInUse());
        }
        state.SetIterationTime(spent);
        peak = std::max(peak, static_cast<double>(top - before) / (1 << 20));
        contacts = static_cast<double>(t->physicsWorld().contactCount());
        stopped = t->physicsWorld().stopped() ? 1 : 0;
    }
    state.counters["first_frame_ms"] = first * 1e3;
    state.counters["frame_max_ms"] = worst * 1e3;
    state.counters["frame_mean_ms"] = frames > 0 ? total * 1e3 / frames : 0;
    state.counters["peak_MiB"] = peak;
    state.counters["contacts"] = contacts;
    state.counters["stopped"] = stopped;
}

void BM_Towers(benchmark::State& state) { run(state, Layout::Towers); }
void BM_TwoColliderTowers(benchmark::State& state) { run(state, Layout::TwoColliderTowers); }
void BM_Pile(benchmark::State& state) { run(state, Layout::Pile); }

}  // namespace

BENCHMARK(BM_Towers)
    ->Arg(1000)
    ->Arg(static_cast<int>(sidearm::kMaxBodies) / 2)
    ->Arg(static_cast<int>(sidearm::kMaxBodies))
    ->Arg(static_cast<int>(sidearm::kMaxBodies) * 2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoColliderTowers)
    ->Arg(static_cast<int>(sidearm::kMaxFixtures) / 2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Piles of about the contact budget's pairs (n * (n - 1) / 2), and piles at the body cap.
BENCHMARK(BM_Pile)
    ->Arg(240)
    ->Arg(250)
    ->Arg(900)
    ->Arg(static_cast<int>(sidearm::kMaxBodies))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
