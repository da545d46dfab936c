// A stress run: a runner crosses 800 units of seamed ground past N enemies that close in and shoot, for
// 3,600 frames (60 simulated seconds). Written twice in one program, on the engine as a game would be
// (components, a bullet template, spawn, timed removal, contact hooks, the collision matrix) and on bare
// Box2D, and run one after the other in each iteration, so the ratio comes from one run.
//
//   build/<dir>/bench/bench_stress [--benchmark_filter=/1000]
//
// Per N: engine_us and bare_us (wall time per frame), ratio (engine / bare; targets: at most 1.10 at
// N = 100, 1000 and 5000, at most 1.5 at N = 10), the peak heap of each form in MiB (target: engine at
// most 2 x bare + 5), and the counts of both forms (sensor begins, collision begins, persisting trigger
// contacts, bullets fired), which must agree within 1%. The engine's per-phase times follow (phase_*).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/CollisionMatrix.hpp"
#include "engine/World.hpp"
#include "host/Body.hpp"
#include "host/BoxCollider.hpp"
#include "host/Component.hpp"
#include "host/Fields.hpp"
#include "host/Host.hpp"
#include "host/Object.hpp"
#include "host/Physics.hpp"
#include "host/PolygonCollider.hpp"
#include "host/Template.hpp"
#include "support/TestWorld.hpp"

namespace {

using namespace sidearm;

constexpr int kFrames = 3600;
constexpr float kFrame = 1.0f / 60;
constexpr float kStep = 0.02f;
constexpr double kStepSlack = 1e-6;  // as the World counts a whole step
constexpr int kGroundPieces = 200;
constexpr float kRunSpeed = 7;
constexpr float kChamfer = 0.05f;
constexpr float kChaseFar = 30, kChaseNear = 3, kChaseSpeed = 2;
constexpr float kFireRange = 20, kFireEvery = 0.5f;
constexpr float kBulletSpeed = 150, kBulletRadius = 0.1f, kBulletLife = 0.12f;
constexpr float kEnemiesFrom = 10, kEnemiesTo = 790;
constexpr float kStandY = 1.5f;  // a 2-high box on ground whose top is at 0.5

float enemyX(int i, int n) {
    return n == 1 ? kEnemiesFrom : kEnemiesFrom + (kEnemiesTo - kEnemiesFrom) * static_cast<float>(i) / static_cast<float>(n - 1);
}

struct Counts {
    long sensorBegins = 0, collisionBegins = 0, persisting = 0, fired = 0;
};

// Heap in use (small blocks and mapped ones), sampled now and then: the peak of a form is its largest
// sample above what was in use before it started.
std::size_t heapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// ---- The engine form ----

// The game's content for this run: the collision matrix and the bullet template.
const std::string& contentDir() {
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / "sidearm_bench_stress";
        std::filesystem::create_directories(d / "templates");
        std::filesystem::create_directories(d / "scenes");
        std::ofstream(d / "layers.json") << R"({"layers": ["Default", "Ground", "Player", "Enemy", "Bullet"],
  "meets": {"Enemy": ["Ground"], "Bullet": ["Player"]}})";
        std::ofstream(d / "templates" / "StressBullet.json") << R"({"name": "Bullet", "tag": "ebullet", "layer": "Bullet",
  "components": {"Body": {"type": "dynamic", "gravityScale": 0},
                 "CircleCollider": {"radius": 0.1, "trigger": true}}})";
        std::ofstream(d / "scenes" / "scenes.json") << R"({"scenes": []})";
        return d.string();
    }();
    return dir;
}

class Runner final : public Component {
public:
    void onCreate() override { body = object().get<Body>(); }
    void onUpdate() override { body->setVelocity({kRunSpeed, body->velocity().y}); }
    // Only the ground makes collisions with the runner and the chasers: each pair is counted once.
    void onCollisionEnter(Object&) override { ++counts->collisionBegins; }
    void onTriggerEnter(Object&) override { ++counts->sensorBegins; }
    void onTriggerStay(Object&) override { ++counts->persisting; }
    Body* body = nullptr;
    Counts* counts = nullptr;
};

class Chaser final : public Component {
public:
    void onUpdate() override {
        Vec3 p = transform().position();
        Vec3 t = target->transform().position();
        float dx = t.x - p.x, dy = t.y - p.y;
        float d = std::sqrt(dx * dx + dy * dy);
        float dt = host().deltaTime();
        if (d < kChaseFar && d > kChaseNear) {
            p.x += (dx > 0 ? kChaseSpeed : -kChaseSpeed) * dt;
            transform().setPosition(p);
        }
        if (d < kFireRange) {
            clock += dt;
            if (clock >= kFireEvery) {
                clock -= kFireEvery;
                fire(p, dx, dy, d);
            }
        }
    }
    void onCollisionEnter(Object&) override { ++counts->collisionBegins; }
    void fire(Vec3 from, float dx, float dy, float d) {
        Object* b = host().spawn(bullet, from, Quat{});
        if (!b) return;
        b->get<Body>()->setVelocity({dx / d * kBulletSpeed, dy / d * kBulletSpeed});
        host().remove(*b, kBulletLife);
        ++counts->fired;
    }
    Object* target = nullptr;
    TemplateRef bullet{"StressBullet"};
    float clock = 0;
    Counts* counts = nullptr;
};

struct EngineRun {
    Counts counts;
    double seconds = 0;
    std::size_t peak = 0;
    World::PhaseTimes phases{};
};

EngineRun runEngine(int n, bool timed) {
    EngineRun out;
    std::size_t before = heapInUse();
    {
        WorldConfig config;
        config.contentDir = contentDir();
        World w(sidearm::test::gameConfig(config));
        w.startEmptyScene("Stress");
        Physics& ph = w.physics();
        Object& ground = w.createObject("Ground");
        ground.setLayer(ph.layerNamed("Ground"));
        ground.add<Body>().type = BodyType::Static;
        for (int i = 0; i < kGroundPieces; ++i) {
            Object& piece = w.createObject("Piece", &ground);
            piece.setLayer(ph.layerNamed("Ground"));
            piece.transform().setLocalPosition({2.0f + 4.0f * static_cast<float>(i), 0, 0});
            piece.add<BoxCollider>().size = {4, 1};
        }
        Object& player = w.createObject("Player");
        player.setTag("Player");
        player.setLayer(ph.layerNamed("Player"));
        player.transform().setPosition({5, kStandY, 0});
        player.add<Body>();
        player.add<PolygonCollider>().setChamferedBox({1, 2}, kChamfer);
        player.add<Runner>().counts = &out.counts;
        for (int i = 0; i < n; ++i) {
            Object& e = w.createObject("Enemy");
            e.setTag("Enemy");
            e.setLayer(ph.layerNamed("Enemy"));
            e.transform().setPosition({enemyX(i, n), kStandY, 0});
            e.add<Body>();
            e.add<BoxCollider>().size = {1, 2};
            auto& c = e.add<Chaser>();
            c.target = &player;
            c.counts = &out.counts;
        }
        w.runPendingCreation();
        w.setPhaseTiming(timed);
        w.resetPhaseTimes();
        auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) {
            w.frame(kFrame);
            if (f % 60 == 0) out.peak = std::max(out.peak, heapInUse());
        }
        out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        out.phases = w.phaseTimes();
    }
    out.peak = out.peak > before ? out.peak - before : 0;
    return out;
}

// ---- The bare Box2D form ----

struct BareRun {
    Counts counts;
    double seconds = 0;
    std::size_t peak = 0;
};

enum Layer : std::uint16_t { kDefault = 1, kGround = 2, kPlayer = 4, kEnemy = 8, kBullet = 16 };

class BareListener final : public b2ContactListener {
public:
    explicit BareListener(Counts& c) : counts_(c) {}
    void BeginContact(b2Contact* c) override {
        if (sensor(c)) {
            ++counts_.sensorBegins;
            ++touching;
        } else {
            ++counts_.collisionBegins;
        }
    }
    void EndContact(b2Contact* c) override {
        if (sensor(c)) --touching;  // Box2D ends only contacts that touched
    }
    long touching = 0;

private:
    static bool sensor(b2Contact* c) { return c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor(); }
    Counts& counts_;
};

b2Filter filterOf(std::uint16_t category, std::uint16_t mask) {
    b2Filter f;
    f.categoryBits = category;
    f.maskBits = mask;
    return f;
}

BareRun runBare(int n) {
    BareRun out;
    std::size_t before = heapInUse();
    {
        b2World world(b2Vec2(0, -9.81f));
        BareListener listener(out.counts);
        world.SetContactListener(&listener);
        const std::uint16_t all = 0xFFFF;
        b2BodyDef gd;
        b2Body* ground = world.CreateBody(&gd);
        for (int i = 0; i < kGroundPieces; ++i) {
            b2PolygonShape box;
            box.SetAsBox(2, 0.5f, b2Vec2(2.0f + 4.0f * static_cast<float>(i), 0), 0);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.friction = 0.4f;
            fd.filter = filterOf(kGround, all);
            ground->CreateFixture(&fd);
        }
        b2BodyDef pd;
        pd.type = b2_dynamicBody;
        pd.fixedRotation = true;
        pd.position.Set(5, kStandY);
        b2Body* player = world.CreateBody(&pd);
        {
            b2Vec2 v[6] = {{-0.5f + kChamfer, -1}, {0.5f - kChamfer, -1}, {0.5f, -1 + kChamfer}, {0.5f, 1}, {-0.5f, 1},
                           {-0.5f, -1 + kChamfer}};
            b2PolygonShape shape;
            shape.Set(v, 6);
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.density = 1;
            fd.friction = 0.4f;
            fd.filter = filterOf(kPlayer, all);
            player->CreateFixture(&fd);
        }
        struct Enemy {
            b2Body* body;
            float clock;
        };
        std::vector<Enemy> enemies;
        enemies.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            b2BodyDef ed;
            ed.type = b2_dynamicBody;
            ed.fixedRotation = true;
            ed.position.Set(enemyX(i, n), kStandY);
            b2Body* b = world.CreateBody(&ed);
            b2PolygonShape box;
            box.SetAsBox(0.5f, 1);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.density = 1;
            fd.friction = 0.4f;
            fd.filter = filterOf(kEnemy, kGround);
            b->CreateFixture(&fd);
            enemies.push_back({b, 0});
        }
        struct Shot {
            b2Body* body;
            double due;
        };
        std::vector<Shot> shots;
        double clock = 0, time = 0;
        auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) {
            time += kFrame;
            clock += kFrame;
            while (clock + kStepSlack >= kStep) {
                clock -= kStep;
                world.Step(kStep, 8, 3);
                out.counts.persisting += listener.touching;
            }
            player->SetLinearVelocity(b2Vec2(kRunSpeed, player->GetLinearVelocity().y));
            b2Vec2 t = player->GetPosition();
            for (Enemy& e : enemies) {
                b2Vec2 p = e.body->GetPosition();
                float dx = t.x - p.x, dy = t.y - p.y;
                float d = std::sqrt(dx * dx + dy * dy);
                if (d < kChaseFar && d > kChaseNear) {
                    p.x += (dx > 0 ? kChaseSpeed : -kChaseSpeed) * kFrame;
                    e.body->SetTransform(p, 0);
                    e.body->SetAwake(true);
                }
                if (d < kFireRange) {
                    e.clock += kFrame;
                    if (e.clock >= kFireEvery) {
                        e.clock -= kFireEvery;
                        b2BodyDef bd;
                        bd.type = b2_dynamicBody;
                        bd.gravityScale = 0;
                        bd.fixedRotation = true;
                        bd.position = p;
                        bd.linearVelocity.Set(dx / d * kBulletSpeed, dy / d * kBulletSpeed);
                        b2Body* b = world.CreateBody(&bd);
                        b2CircleShape circle;
                        circle.m_radius = kBulletRadius;
                        b2FixtureDef fd;
                        fd.shape = &circle;
                        fd.density = 1;
                        fd.isSensor = true;
                        fd.filter = filterOf(kBullet, kPlayer);
                        b->CreateFixture(&fd);
                        shots.push_back({b, time + kBulletLife});
                        ++out.counts.fired;
                    }
                }
            }
            std::erase_if(shots, [&](const Shot& s) {
                if (s.due > time + 1e-4) return false;
                world.DestroyBody(s.body);
                return true;
            });
            if (f % 60 == 0) out.peak = std::max(out.peak, heapInUse());
        }
        out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        world.SetContactListener(nullptr);
    }
    out.peak = out.peak > before ? out.peak - before : 0;
    return out;
}

double agreement(long a, long b) {
    if (a == b) return 1;
    return static_cast<double>(std::min(a, b)) / static_cast<double>(std::max(a, b));
}

void BM_Stress(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double engine = 0, bare = 0;
    std::size_t enginePeak = 0, barePeak = 0;
    EngineRun e;
    BareRun b;
    for (auto _ : state) {
        e = runEngine(n, false);
        b = runBare(n);
        engine += e.seconds;
        bare += b.seconds;
        enginePeak = std::max(enginePeak, e.peak);
        barePeak = std::max(barePeak, b.peak);
        state.SetIterationTime(e.seconds + b.seconds);
    }
    const double iters = static_cast<double>(state.iterations());
    const double perFrame = 1e6 / (iters * kFrames);
    state.counters["engine_us"] = engine * perFrame;
    state.counters["bare_us"] = bare * perFrame;
    state.counters["ratio"] = engine / bare;
    state.counters["engine_MiB"] = static_cast<double>(enginePeak) / (1 << 20);
    state.counters["bare_MiB"] = static_cast<double>(barePeak) / (1 << 20);
    state.counters["sensor_begins"] = static_cast<double>(e.counts.sensorBegins);
    state.counters["collision_begins"] = static_cast<double>(e.counts.collisionBegins);
    state.counters["persisting"] = static_cast<double>(e.counts.persisting);
    state.counters["fired"] = static_cast<double>(e.counts.fired);
    const double agree = std::min(
        {agreement(e.counts.sensorBegins, b.counts.sensorBegins), agreement(e.counts.collisionBegins, b.counts.collisionBegins),
         agreement(e.counts.persisting, b.counts.persisting), agreement(e.counts.fired, b.counts.fired)});
    state.counters["counts_agree"] = agree;
    // The phases come from one more run of the engine's form, timed apart: the timers cost something
    // of their own, which the game does not pay unless asked to.
    const World::PhaseTimes phases = runEngine(n, true).phases;
    for (std::size_t i = 0; i < phases.size(); ++i)
        state.counters[std::string("phase_") + World::phaseName(static_cast<World::Phase>(i))] = phases[i] * 1e6 / kFrames;
    if (agree < 0.99)
        state.SkipWithError(("the forms disagree: sensor " + std::to_string(e.counts.sensorBegins) + "/" +
                             std::to_string(b.counts.sensorBegins) + ", collision " + std::to_string(e.counts.collisionBegins) +
                             "/" + std::to_string(b.counts.collisionBegins) + ", persisting " +
                             std::to_string(e.counts.persisting) + "/" + std::to_string(b.counts.persisting) + ", fired " +
                             std::to_string(e.counts.fired) + "/" + std::to_string(b.counts.fired))
                                .c_str());
}
BENCHMARK(BM_Stress)->Arg(10)->Arg(100)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
