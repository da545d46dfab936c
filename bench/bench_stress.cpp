// A stress run: a runner crosses 800 units of seamed ground past N enemies that close in and shoot, for
// 3,600 frames (60 simulated seconds). Written twice in one program, on the engine as a game would be
// (components, a bullet template, spawn, timed removal, contact hooks, the collision matrix) and on bare
// Box2D, side by side in each iteration and taking turns 300 frames at a time, so the ratio comes from
// one run and a burst of other work on the machine falls on both alike. The peak heap of each form is
// measured in a run of its own.
//
//   build/<dir>/bench/bench_stress [--benchmark_filter=/1000]
//
// Per N (10, 100, 1,000, 5,000 and 10,000): engine_us and bare_us (wall time per frame), ratio (engine /
// bare; target: at most 1.05 at every size), ratio_best (the same from the fastest time of each slice over
// the iterations, which a busy machine disturbs far less), the peak heap of each form in MiB, sampled after
// every frame of a run of its own (target: engine at most 1.3 x bare + 1), engine_ns_per_enemy and
// bare_ns_per_enemy (a frame's cost outside Box2D's step per enemy; target: the engine's grows by at most
// 1.2x from 100 to 10,000), and the counts of both forms (sensor begins, collision begins, persisting
// trigger contacts, bullets fired), which must agree within 1%. The engine's per-phase times follow (phase_*).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/CollisionMatrix.hpp"
#include "engine/PhysicsWorld.hpp"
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
constexpr int kSlice = 300;  // frames a form runs before the other takes its turn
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
constexpr int kMaxEnemies = 10000;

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
    // Gone with the run.
    static const struct Folder {
        std::string path;
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } folder{[] {
        // A folder of this run's own: two runs at once must not write each other's files.
        auto d = std::filesystem::temp_directory_path() / ("sidearm_bench_stress_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d / "templates");
        std::filesystem::create_directories(d / "scenes");
        std::ofstream(d / "layers.json") << R"({"layers": ["Default", "Ground", "Player", "Enemy", "Bullet"],
  "meets": {"Enemy": ["Ground"], "Bullet": ["Player"]}})";
        std::ofstream(d / "templates" / "StressBullet.json") << R"({"name": "Bullet", "tag": "ebullet", "layer": "Bullet",
  "components": {"Body": {"type": "dynamic", "gravityScale": 0},
                 "CircleCollider": {"radius": 0.1, "trigger": true}}})";
        std::ofstream(d / "scenes" / "scenes.json") << R"({"scenes": []})";
        return d.string();
    }()};
    return folder.path;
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

// The engine form, built and then run a number of frames at a time.
class EngineForm {
public:
    EngineForm(int n, bool timed) : w_(config()) {
        w_.startEmptyScene("Stress");
        // 10,000 enemies are past the body cap a game's scene is held to; the stress run measures them.
        w_.physicsWorld().setCaps(kMaxEnemies + 1000, kMaxEnemies + 2000);
        Physics& ph = w_.physics();
        Object& ground = w_.createObject("Ground");
        ground.setLayer(ph.layerNamed("Ground"));
        ground.add<Body>().type = BodyType::Static;
        for (int i = 0; i < kGroundPieces; ++i) {
            Object& piece = w_.createObject("Piece", &ground);
            piece.setLayer(ph.layerNamed("Ground"));
            piece.transform().setLocalPosition({2.0f + 4.0f * static_cast<float>(i), 0, 0});
            piece.add<BoxCollider>().size = {4, 1};
        }
        Object& player = w_.createObject("Player");
        player.setTag("Player");
        player.setLayer(ph.layerNamed("Player"));
        player.transform().setPosition({5, kStandY, 0});
        player.add<Body>();
        player.add<PolygonCollider>().setChamferedBox({1, 2}, kChamfer);
        player.add<Runner>().counts = &counts;
        for (int i = 0; i < n; ++i) {
            Object& e = w_.createObject("Enemy");
            e.setTag("Enemy");
            e.setLayer(ph.layerNamed("Enemy"));
            e.transform().setPosition({enemyX(i, n), kStandY, 0});
            e.add<Body>();
            e.add<BoxCollider>().size = {1, 2};
            auto& c = e.add<Chaser>();
            c.target = &player;
            c.counts = &counts;
        }
        w_.runPendingCreation();
        w_.setPhaseTiming(timed);
        w_.resetPhaseTimes();
    }
    // k frames; with peak, the heap is sampled after every frame (untimed runs only: it costs a little).
    void frames(int k, std::size_t* peak = nullptr) {
        for (int i = 0; i < k; ++i, ++frame_) {
            w_.frame(kFrame);
            if (peak) *peak = std::max(*peak, heapInUse());
        }
    }
    const World::PhaseTimes& phases() const { return w_.phaseTimes(); }
    Counts counts;

private:
    static WorldConfig config() {
        WorldConfig c;
        c.contentDir = contentDir();
        return sidearm::test::gameConfig(c);
    }
    World w_;
    int frame_ = 0;
};

// ---- The bare Box2D form ----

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

// The bare form, built and then run a number of frames at a time.
class BareForm {
public:
    explicit BareForm(int n) : world_(b2Vec2(0, -9.81f)), listener_(counts) {
        world_.SetContactListener(&listener_);
        const std::uint16_t all = 0xFFFF;
        b2BodyDef gd;
        b2Body* ground = world_.CreateBody(&gd);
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
        player_ = world_.CreateBody(&pd);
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
            player_->CreateFixture(&fd);
        }
        enemies_.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            b2BodyDef ed;
            ed.type = b2_dynamicBody;
            ed.fixedRotation = true;
            ed.position.Set(enemyX(i, n), kStandY);
            b2Body* b = world_.CreateBody(&ed);
            b2PolygonShape box;
            box.SetAsBox(0.5f, 1);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.density = 1;
            fd.friction = 0.4f;
            fd.filter = filterOf(kEnemy, kGround);
            b->CreateFixture(&fd);
            enemies_.push_back({b, 0});
        }
    }
    ~BareForm() { world_.SetContactListener(nullptr); }
    void frames(int k, std::size_t* peak = nullptr) {
        for (int i = 0; i < k; ++i, ++frame_) {
            frame();
            if (peak) *peak = std::max(*peak, heapInUse());
        }
    }
    // Seconds spent in Box2D's step, when asked to time it (the run that gives the cost outside the step).
    bool timeSteps = false;
    double stepSeconds = 0;
    Counts counts;

private:
    struct Enemy {
        b2Body* body;
        float clock;
    };
    struct Shot {
        b2Body* body;
        double due;
    };
    void frame() {
        time_ += kFrame;
        clock_ += kFrame;
        while (clock_ + kStepSlack >= kStep) {
            clock_ -= kStep;
            if (timeSteps) {
                const auto t0 = std::chrono::steady_clock::now();
                world_.Step(kStep, 8, 3);
                stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            } else {
                world_.Step(kStep, 8, 3);
            }
            counts.persisting += listener_.touching;
        }
        player_->SetLinearVelocity(b2Vec2(kRunSpeed, player_->GetLinearVelocity().y));
        b2Vec2 t = player_->GetPosition();
        for (Enemy& e : enemies_) {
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
                    fire(p, dx, dy, d);
                }
            }
        }
        std::erase_if(shots_, [&](const Shot& s) {
            if (s.due > time_ + 1e-4) return false;
            world_.DestroyBody(s.body);
            return true;
        });
    }
    void fire(b2Vec2 p, float dx, float dy, float d) {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.gravityScale = 0;
        bd.fixedRotation = true;
        bd.position = p;
        bd.linearVelocity.Set(dx / d * kBulletSpeed, dy / d * kBulletSpeed);
        b2Body* b = world_.CreateBody(&bd);
        b2CircleShape circle;
        circle.m_radius = kBulletRadius;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.density = 1;
        fd.isSensor = true;
        fd.filter = filterOf(kBullet, kPlayer);
        b->CreateFixture(&fd);
        shots_.push_back({b, time_ + kBulletLife});
        ++counts.fired;
    }
    b2World world_;
    BareListener listener_;
    b2Body* player_ = nullptr;
    std::vector<Enemy> enemies_;
    std::vector<Shot> shots_;
    double clock_ = 0, time_ = 0;
    int frame_ = 0;
};

// Each form alone, untimed: the peak of its heap above what was in use before it.
template <class Form, class... Args>
std::size_t peakOf(Args... args) {
    const std::size_t before = heapInUse();
    std::size_t peak = 0;
    {
        Form form(args...);
        peak = heapInUse();
        form.frames(kFrames, &peak);
    }
    return peak > before ? peak - before : 0;
}

double agreement(long a, long b) {
    if (a == b) return 1;
    return static_cast<double>(std::min(a, b)) / static_cast<double>(std::max(a, b));
}

void BM_Stress(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int n = static_cast<int>(state.range(0));
    double engine = 0, bare = 0;
    // The fastest time of each slice over the iterations, per form: other work on the machine only ever
    // adds time, so these sum to the best estimate of what each form costs.
    constexpr int kSlices = kFrames / kSlice;
    std::vector<double> engineBest(kSlices, 1e30), bareBest(kSlices, 1e30);
    Counts ec, bc;
    for (auto _ : state) {
        // Both forms side by side, taking turns a slice of frames at a time, so that a burst of other
        // work on the machine falls on both alike.
        EngineForm e(n, false);
        BareForm b(n);
        double es = 0, bs = 0;
        for (int k = 0; k < kSlices; ++k) {
            auto t0 = Clock::now();
            e.frames(kSlice);
            auto t1 = Clock::now();
            b.frames(kSlice);
            auto t2 = Clock::now();
            const double et = std::chrono::duration<double>(t1 - t0).count();
            const double bt = std::chrono::duration<double>(t2 - t1).count();
            es += et;
            bs += bt;
            engineBest[k] = std::min(engineBest[k], et);
            bareBest[k] = std::min(bareBest[k], bt);
        }
        engine += es;
        bare += bs;
        ec = e.counts;
        bc = b.counts;
        state.SetIterationTime(es + bs);
    }
    const double iters = static_cast<double>(state.iterations());
    const double perFrame = 1e6 / (iters * kFrames);
    state.counters["engine_us"] = engine * perFrame;
    state.counters["bare_us"] = bare * perFrame;
    state.counters["ratio"] = engine / bare;
    double eb = 0, bb = 0;
    for (int k = 0; k < kSlices; ++k) {
        eb += engineBest[k];
        bb += bareBest[k];
    }
    state.counters["engine_best_us"] = eb * 1e6 / kFrames;
    state.counters["bare_best_us"] = bb * 1e6 / kFrames;
    state.counters["ratio_best"] = eb / bb;
    state.counters["engine_MiB"] = static_cast<double>(peakOf<EngineForm>(n, false)) / (1 << 20);
    state.counters["bare_MiB"] = static_cast<double>(peakOf<BareForm>(n)) / (1 << 20);
    state.counters["sensor_begins"] = static_cast<double>(ec.sensorBegins);
    state.counters["collision_begins"] = static_cast<double>(ec.collisionBegins);
    state.counters["persisting"] = static_cast<double>(ec.persisting);
    state.counters["fired"] = static_cast<double>(ec.fired);
    const double agree = std::min({agreement(ec.sensorBegins, bc.sensorBegins), agreement(ec.collisionBegins, bc.collisionBegins),
                                   agreement(ec.persisting, bc.persisting), agreement(ec.fired, bc.fired)});
    state.counters["counts_agree"] = agree;
    // The phases come from one more run of the engine's form, timed apart: the timers cost something
    // of their own, which the game does not pay unless asked to.
    EngineForm timed(n, true);
    timed.frames(kFrames);
    const World::PhaseTimes& phases = timed.phases();
    double outside = 0;  // the engine's frame but Box2D's step
    for (std::size_t i = 0; i < phases.size(); ++i) {
        const auto p = static_cast<World::Phase>(i);
        state.counters[std::string("phase_") + World::phaseName(p)] = phases[i] * 1e6 / kFrames;
        if (p != World::Phase::PhysicsStep && p != World::Phase::SceneLoad) outside += phases[i];
    }
    // What a frame costs per enemy outside Box2D's step, in nanoseconds, for each form: the figure that
    // must stay flat as the scene grows. The bare form's comes from a run of its own with its step timed.
    BareForm timedBare(n);
    timedBare.timeSteps = true;
    const auto b0 = Clock::now();
    timedBare.frames(kFrames);
    const double bareAll = std::chrono::duration<double>(Clock::now() - b0).count();
    state.counters["engine_ns_per_enemy"] = outside * 1e9 / kFrames / n;
    state.counters["bare_ns_per_enemy"] = (bareAll - timedBare.stepSeconds) * 1e9 / kFrames / n;
    if (agree < 0.99)
        state.SkipWithError(("the forms disagree: sensor " + std::to_string(ec.sensorBegins) + "/" +
                             std::to_string(bc.sensorBegins) + ", collision " + std::to_string(ec.collisionBegins) + "/" +
                             std::to_string(bc.collisionBegins) + ", persisting " + std::to_string(ec.persisting) + "/" +
                             std::to_string(bc.persisting) + ", fired " + std::to_string(ec.fired) + "/" +
                             std::to_string(bc.fired))
                                .c_str());
}
// Enough iterations at every size for the fastest slices to mean something: a run at 5,000 takes ten
// seconds or so.
BENCHMARK(BM_Stress)->Arg(10)->Arg(100)->MinTime(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stress)->Arg(1000)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stress)->Arg(5000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stress)->Arg(10000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
