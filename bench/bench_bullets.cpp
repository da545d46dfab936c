// 1,000 player bullets in flight, each steering every physics step from the shooter's facing: the cost
// of a World frame that runs one physics step, against a bare Box2D world stepping the same bodies.
//
//   build/<dir>/bench/bench_bullets
//
// The figure that matters is the ratio of the World frame to the bare step (at most 1.5; aimed at 1.05).
// BM_BulletsRatio measures it in one run, the two forms taking turns (ratio_median, the median turn's, is
// what a busy machine moves least); the other two time each alone.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "TakeTurns.hpp"
#include "engine/World.hpp"
#include "host/Body.hpp"
#include "host/BoxCollider.hpp"
#include "host/Component.hpp"
#include "host/Fields.hpp"
#include "host/Object.hpp"
#include "host/Physics.hpp"
#include "support/TestWorld.hpp"

namespace {

using namespace sidearm;

constexpr int kBullets = 1000;
constexpr float kSpeed = 30;
constexpr float kSize = 0.2f;
constexpr float kSpacing = 1.0f;  // a grid with room between bullets, so they never touch each other

// A stand-in for the player's shot: every physics step its body's horizontal velocity follows the
// shooter's facing (yaw 180 faces right), keeping the vertical velocity.
class Steer final : public Component {
public:
    void onCreate() override { rb = object().get<Body>(); }
    void onPhysicsStep() override {
        Object* pl = shooter.get();
        if (!pl || !rb) return;
        float vx = pl->transform().rotation().y != 0 ? kSpeed : -kSpeed;
        rb->setVelocity({vx, rb->velocity().y});
        ++steps;
    }
    Ref<Object> shooter;
    Body* rb = nullptr;
    long steps = 0;
};

float gridX(int i) { return static_cast<float>(i % 40) * kSpacing; }
float gridY(int i) { return static_cast<float>(i / 40) * kSpacing; }

// The World form: bullets as objects with a body, a trigger box and the steering component.
struct WorldScene {
    WorldScene() : w(sidearm::test::gameConfig()) {
        w.startEmptyScene("bench");
        player = &w.createObject("Player");
        player->setTag("Player");
        player->transform().setLocalEuler({0, 180, 0});
        for (int i = 0; i < kBullets; ++i) {
            Object& b = w.createObject("Bullet");
            b.setTag("bullet");
            b.transform().setPosition({gridX(i), gridY(i), 0});
            auto& body = b.add<Body>();
            body.gravityScale = 0;
            auto& box = b.add<BoxCollider>();
            box.size = {kSize, kSize};
            box.trigger = true;
            auto& s = b.add<Steer>();
            s.shooter = player;
            steers.push_back(&s);
        }
        w.runPendingCreation();
        w.frame(Physics::kStep);  // builds the bodies
    }
    void step() {
        // Turn around now and then, so the bullets go back and forth and stay near the origin.
        if (++flip == 50) {
            flip = 0;
            Vec3 e = player->transform().localEuler();
            player->transform().setLocalEuler({0, e.y == 0 ? 180.0f : 0.0f, 0});
        }
        w.frame(Physics::kStep);
        ++frames;
    }
    World w;
    Object* player = nullptr;
    std::vector<Steer*> steers;
    long frames = 0;
    int flip = 0;
};

// The bare form: the same bodies on Box2D alone, turned around at the same frames.
struct BareScene {
    BareScene() : world(b2Vec2(0, -9.81f)) {
        for (int i = 0; i < kBullets; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.gravityScale = 0;
            def.fixedRotation = true;
            def.position.Set(gridX(i), gridY(i));
            def.linearVelocity.Set(kSpeed, 0);
            b2Body* body = world.CreateBody(&def);
            b2PolygonShape box;
            box.SetAsBox(kSize / 2, kSize / 2);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.isSensor = true;
            fd.density = 1;
            body->CreateFixture(&fd);
            bodies.push_back(body);
        }
        world.Step(Physics::kStep, 8, 3);
    }
    void step() {
        if (++flip == 50) {
            flip = 0;
            vx = -vx;
            for (b2Body* b : bodies) b->SetLinearVelocity(b2Vec2(vx, 0));
        }
        world.Step(Physics::kStep, 8, 3);
    }
    b2World world;
    std::vector<b2Body*> bodies;
    int flip = 0;
    float vx = kSpeed;
};

void BM_WorldFrame(benchmark::State& state) {
    WorldScene scene;
    for (auto _ : state) scene.step();
    long steps = 0;
    for (Steer* s : scene.steers) steps += s->steps;
    state.counters["steps_per_frame"] = static_cast<double>(steps) / kBullets / static_cast<double>(scene.frames + 1);
    state.SetItemsProcessed(state.iterations() * kBullets);
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMicrosecond);

void BM_BareBox2D(benchmark::State& state) {
    BareScene scene;
    for (auto _ : state) scene.step();
    state.SetItemsProcessed(state.iterations() * kBullets);
}
BENCHMARK(BM_BareBox2D)->Unit(benchmark::kMicrosecond);

// Both forms in turns of 50 frames each (a turn-around apiece).
void BM_BulletsRatio(benchmark::State& state) {
    auto world = std::make_unique<WorldScene>();
    auto bare = std::make_unique<BareScene>();
    sidearm::bench::takeTurns(state, *world, *bare, 50);
}
BENCHMARK(BM_BulletsRatio)->Unit(benchmark::kMillisecond);

}  // namespace
