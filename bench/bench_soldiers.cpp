// 200 enemy soldiers standing on the ground and firing at the player: the cost of a World frame that
// runs one physics step, against a bare Box2D world stepping the same bodies (the soldiers, the ground,
// the player, and their shots appearing and going at the same cadence, with the same collision filters).
//
//   build/<dir>/bench/bench_soldiers
//
// The figure that matters is the ratio of the World frame to the bare step (at most 1.3). BM_SoldiersRatio
// measures it in one run, taking turns a whole firing cycle at a time so that both see the same machine
// (ratio_median, the median turn's, is what a busy machine moves least);
// BM_SoldiersWorldFrame and BM_SoldiersBareBox2D time each alone, the World's with its phase times and the
// bare one's with Box2D's own step (bare_step_us).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "TakeTurns.hpp"
#include "audio/AudioManager.hpp"
#include "enemies/EnemySolider.hpp"
#include "engine/CollisionMatrix.hpp"
#include "engine/World.hpp"
#include "flow/GameMaster.hpp"
#include "host/Animator.hpp"
#include "host/Body.hpp"
#include "host/BoxCollider.hpp"
#include "host/Object.hpp"
#include "host/Physics.hpp"
#include "player/PlayerStats.hpp"
#include "support/TestWorld.hpp"

namespace {

using namespace sidearm;

constexpr int kSoldiers = 200;
constexpr float kSpacing = 1.5f;    // a row with room between soldiers
constexpr float kFireTime = 0.5f;   // the soldiers' cadence
constexpr float kShotLife = 0.12f;  // an enemy shot's lifetime
constexpr float kShotSpeed = 150;
constexpr Vec2 kSoldierSize{0.8f, 1.8f};
constexpr Vec2 kShotSize{2.6f, 0.24f};  // the EBullet template's trigger box
constexpr float kFacing = 2.1f;         // the soldier's x scale, its sign the way it faces
constexpr float kRowLength = kSoldiers * kSpacing;

float soldierX(int i) { return static_cast<float>(i) * kSpacing; }

CollisionMatrix gameMatrix(World& w) {
    CollisionMatrix m;
    std::string error;
    m.read(w.contentDir() + "/layers.json", error);
    return m;
}

// The World form: the soldiers as the game makes them, firing from the game's shot template.
struct WorldScene {
    WorldScene() : w(sidearm::test::gameConfig()) {
        PlayerStats::instance = nullptr;
        GameMaster::gm = nullptr;
        AudioManager::instance = nullptr;
        w.startEmptyScene("bench");
        const CollisionMatrix matrix = gameMatrix(w);
        Object& ground = w.createObject("Ground");
        ground.setTag("Ground");
        ground.setLayer(matrix.layerOf("Ground"));
        ground.transform().setPosition({kRowLength / 2, -0.5f, 0});
        ground.add<Body>().type = BodyType::Static;
        ground.add<BoxCollider>().size = {kRowLength + 20, 1};
        // The player stands above the middle of the row, in range of every soldier but touching none.
        Object& player = w.createObject("Player");
        player.setTag("Player");
        player.setLayer(matrix.layerOf("Player"));
        player.transform().setPosition({kRowLength / 2, 6, 0});
        player.add<Body>().type = BodyType::Static;
        player.add<BoxCollider>().size = kSoldierSize;
        for (int i = 0; i < kSoldiers; ++i) {
            Object& o = w.createObject("Enemy");
            o.setTag("Enemy");
            o.setLayer(matrix.layerOf("Enemy"));
            o.transform().setPosition({soldierX(i), 0.9f, 0});
            o.transform().setLocalEuler({0, 180, 0});
            // Already facing the player, as the bare bodies are made at their final size: a soldier that
            // turns on its first frame rebuilds its collider, which leaves Box2D's tree a little worse.
            o.transform().setLocalScale({soldierX(i) < kRowLength / 2 ? -kFacing : kFacing, 1, 1});
            auto& body = o.add<Body>();
            body.fixedRotation = true;
            o.add<BoxCollider>().size = {kSoldierSize.x / kFacing, kSoldierSize.y};
            o.add<Animator>();
            auto& s = o.add<EnemySolider>();
            s.health = 100;
            s.ebullet = {"EBullet"};
            s.firetime = kFireTime;
            s.maxdistance = 0;
            s.attackdistance = 1000;
            s.walkdistance = 0;  // they stand and fire
        }
        w.runPendingCreation();
        for (int i = 0; i < 50; ++i) step();  // bodies built and settled, a round of shots fired
    }
    void step() { w.frame(Physics::kStep); }
    World w;
};

// The bare form: the same bodies on Box2D alone, with the game's collision filters.
struct BareScene {
    BareScene() : world(b2Vec2(0, -9.81f)) {
        World host{sidearm::test::gameConfig()};  // only for the content's collision matrix
        matrix = gameMatrix(host);
        box(b2_staticBody, kRowLength / 2, -0.5f, {kRowLength + 20, 1}, "Ground");
        box(b2_staticBody, kRowLength / 2, 6, kSoldierSize, "Player");
        for (int i = 0; i < kSoldiers; ++i) box(b2_dynamicBody, soldierX(i), 0.9f, kSoldierSize, "Enemy");
        for (int i = 0; i < 50; ++i) step();
    }
    b2Filter filter(const char* layer) const {
        b2Filter f;
        const int l = matrix.layerOf(layer);
        f.categoryBits = CollisionMatrix::category(l);
        f.maskBits = matrix.mask(l);
        return f;
    }
    void box(b2BodyType type, float x, float y, Vec2 size, const char* layer) {
        b2BodyDef def;
        def.type = type;
        def.fixedRotation = true;
        def.position.Set(x, y);
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(size.x / 2, size.y / 2);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = 1;
        fd.filter = filter(layer);
        body->CreateFixture(&fd);
    }
    void step() {
        // Every soldier fires at the same step, as the World's do; the shots go after their lifetime.
        if (count % kFireEvery == 0) {
            for (int i = 0; i < kSoldiers; ++i) {
                b2BodyDef def;
                def.type = b2_dynamicBody;
                def.gravityScale = 0;
                def.bullet = true;
                def.position.Set(soldierX(i), 0.9f);
                def.linearVelocity.Set(soldierX(i) < kRowLength / 2 ? kShotSpeed : -kShotSpeed, 0);
                b2Body* b = world.CreateBody(&def);
                b2PolygonShape shape;
                shape.SetAsBox(kShotSize.x / 2, kShotSize.y / 2);
                b2FixtureDef fd;
                fd.shape = &shape;
                fd.density = 1;  // a collider's own, which the template keeps
                fd.isSensor = true;
                fd.filter = filter("EnemyBullet");
                b->CreateFixture(&fd);
                shots.push_back(b);
            }
        } else if (count % kFireEvery == kShotSteps) {
            for (b2Body* b : shots) world.DestroyBody(b);
            shots.clear();
        }
        if (timeSteps) {
            const auto t0 = std::chrono::steady_clock::now();
            world.Step(Physics::kStep, 8, 3);
            stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        } else {
            world.Step(Physics::kStep, 8, 3);
        }
        ++count;
    }
    // A World shot is made in a frame's update and starts its 0.12 s clock in the next frame's first-frame
    // hooks, so it takes part in one step more than its lifetime holds: seven.
    static constexpr int kFireEvery = static_cast<int>(kFireTime / Physics::kStep + 0.5f);
    static constexpr int kShotSteps = static_cast<int>(kShotLife / Physics::kStep + 0.5f) + 1;
    CollisionMatrix matrix;
    b2World world;
    std::vector<b2Body*> shots;
    long count = 0;
    // Box2D's own step, timed only when the form runs alone: the ratio's turns must not pay for the clock.
    bool timeSteps = false;
    double stepSeconds = 0;  // in b2World::Step alone
};

void BM_SoldiersWorldFrame(benchmark::State& state) {
    WorldScene scene;
    World& w = scene.w;
    w.setPhaseTiming(true);
    w.resetPhaseTimes();
    for (auto _ : state) scene.step();
    const double perFrame = 1e6 / static_cast<double>(state.iterations());
    for (std::size_t i = 0; i < w.phaseTimes().size(); ++i)
        state.counters[std::string("phase_") + World::phaseName(static_cast<World::Phase>(i))] = w.phaseTimes()[i] * perFrame;
    long shots = 0;
    w.forEachObject([&](Object& o) { shots += o.hasTag("ebullet"); });
    state.counters["shots_alive"] = static_cast<double>(shots);
    state.SetItemsProcessed(state.iterations() * kSoldiers);
}
BENCHMARK(BM_SoldiersWorldFrame)->Unit(benchmark::kMicrosecond);

void BM_SoldiersBareBox2D(benchmark::State& state) {
    BareScene scene;
    scene.timeSteps = true;
    for (auto _ : state) scene.step();
    // Box2D's own step; BM_SoldiersWorldFrame's phase_physics_step is the World's.
    state.counters["bare_step_us"] = scene.stepSeconds * 1e6 / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kSoldiers);
}
BENCHMARK(BM_SoldiersBareBox2D)->Unit(benchmark::kMicrosecond);

// Both forms in turns of one firing cycle (25 frames) each.
void BM_SoldiersRatio(benchmark::State& state) {
    auto world = std::make_unique<WorldScene>();
    auto bare = std::make_unique<BareScene>();
    sidearm::bench::takeTurns(state, *world, *bare, BareScene::kFireEvery);
}
BENCHMARK(BM_SoldiersRatio)->Unit(benchmark::kMillisecond);

}  // namespace
