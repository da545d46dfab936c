// 200 enemy soldiers standing on the ground and firing at the player: the cost of a World frame that
// runs one physics step, against a bare Box2D world stepping the same bodies (the soldiers, the ground,
// the player, and their shots appearing and going at the same cadence, with the same collision filters).
//
//   build/<dir>/bench/bench_soldiers
//
// The figure that matters is the ratio of BM_SoldiersWorldFrame to BM_SoldiersBareBox2D (at most 1.3).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <string>
#include <vector>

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
constexpr float kShotRadius = 0.12f;
constexpr float kRowLength = kSoldiers * kSpacing;

float soldierX(int i) { return static_cast<float>(i) * kSpacing; }

CollisionMatrix gameMatrix(World& w) {
    CollisionMatrix m;
    std::string error;
    m.read(w.contentDir() + "/layers.json", error);
    return m;
}

void BM_SoldiersWorldFrame(benchmark::State& state) {
    PlayerStats::instance = nullptr;
    GameMaster::gm = nullptr;
    AudioManager::instance = nullptr;
    World w{sidearm::test::gameConfig()};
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
    std::vector<EnemySolider*> soldiers;
    for (int i = 0; i < kSoldiers; ++i) {
        Object& o = w.createObject("Enemy");
        o.setTag("Enemy");
        o.setLayer(matrix.layerOf("Enemy"));
        o.transform().setPosition({soldierX(i), 0.9f, 0});
        o.transform().setLocalEuler({0, 180, 0});
        auto& body = o.add<Body>();
        body.fixedRotation = true;
        o.add<BoxCollider>().size = {kSoldierSize.x / 2.1f, kSoldierSize.y};
        o.add<Animator>();
        auto& s = o.add<EnemySolider>();
        s.health = 100;
        s.ebullet = {"EBullet"};
        s.firetime = kFireTime;
        s.maxdistance = 0;
        s.attackdistance = 1000;
        s.walkdistance = 0;  // they stand and fire
        soldiers.push_back(&s);
    }
    w.runPendingCreation();
    for (int i = 0; i < 50; ++i) w.frame(Physics::kStep);  // bodies built and settled, a round of shots fired
    for (auto _ : state) w.frame(Physics::kStep);
    long shots = 0;
    w.forEachObject([&](Object& o) { shots += o.hasTag("ebullet"); });
    state.counters["shots_alive"] = static_cast<double>(shots);
    state.SetItemsProcessed(state.iterations() * kSoldiers);
}
BENCHMARK(BM_SoldiersWorldFrame)->Unit(benchmark::kMicrosecond);

void BM_SoldiersBareBox2D(benchmark::State& state) {
    World host{sidearm::test::gameConfig()};  // only for the content's collision matrix
    const CollisionMatrix matrix = gameMatrix(host);
    auto filter = [&](const char* layer) {
        b2Filter f;
        const int l = matrix.layerOf(layer);
        f.categoryBits = CollisionMatrix::category(l);
        f.maskBits = matrix.mask(l);
        return f;
    };
    b2World world(b2Vec2(0, -9.81f));
    auto box = [&](b2BodyType type, float x, float y, Vec2 size, const char* layer, bool sensor) {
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
        fd.isSensor = sensor;
        fd.filter = filter(layer);
        body->CreateFixture(&fd);
        return body;
    };
    box(b2_staticBody, kRowLength / 2, -0.5f, {kRowLength + 20, 1}, "Ground", false);
    box(b2_staticBody, kRowLength / 2, 6, kSoldierSize, "Player", false);
    for (int i = 0; i < kSoldiers; ++i) box(b2_dynamicBody, soldierX(i), 0.9f, kSoldierSize, "Enemy", false);
    std::vector<b2Body*> shots;
    const int fireEvery = static_cast<int>(kFireTime / Physics::kStep + 0.5f);
    const int shotSteps = static_cast<int>(kShotLife / Physics::kStep + 0.5f);
    long step = 0;
    auto stepOnce = [&] {
        // Every soldier fires at the same step, as the World's do; the shots go after their lifetime.
        if (step % fireEvery == 0) {
            for (int i = 0; i < kSoldiers; ++i) {
                b2BodyDef def;
                def.type = b2_dynamicBody;
                def.gravityScale = 0;
                def.bullet = true;
                def.position.Set(soldierX(i), 0.9f);
                def.linearVelocity.Set(soldierX(i) < kRowLength / 2 ? kShotSpeed : -kShotSpeed, 0);
                b2Body* b = world.CreateBody(&def);
                b2CircleShape c;
                c.m_radius = kShotRadius;
                b2FixtureDef fd;
                fd.shape = &c;
                fd.isSensor = true;
                fd.filter = filter("EnemyBullet");
                b->CreateFixture(&fd);
                shots.push_back(b);
            }
        } else if (step % fireEvery == shotSteps) {
            for (b2Body* b : shots) world.DestroyBody(b);
            shots.clear();
        }
        world.Step(Physics::kStep, 8, 3);
        ++step;
    };
    for (int i = 0; i < 50; ++i) stepOnce();
    for (auto _ : state) stepOnce();
    state.SetItemsProcessed(state.iterations() * kSoldiers);
}
BENCHMARK(BM_SoldiersBareBox2D)->Unit(benchmark::kMicrosecond);

}  // namespace
