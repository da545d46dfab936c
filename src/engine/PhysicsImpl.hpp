#pragma once
// The physics bridge's insides, shared by its sources: PhysicsWorld.cpp (the public face and the step),
// PhysicsBodies.cpp (building and freeing bodies), PhysicsContacts.cpp (fixtures, and the contacts Box2D
// reports) and PhysicsSync.cpp (bringing bodies up to date with their objects, and writing moves back).
// Only those include it.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/CollisionMatrix.hpp"
#include "engine/PhysicsLimits.hpp"
#include "engine/PhysicsWorld.hpp"
#include "engine/Pool.hpp"
#include "host/Body.hpp"
#include "host/Collider.hpp"
#include "host/Component.hpp"
#include "host/Object.hpp"

namespace sidearm {

namespace physics_bridge {

inline constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
inline constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
// Box2D cannot take degenerate shapes (a zero area breaks the mass); anything smaller becomes this.
inline constexpr float kMinExtent = 0.005f;
inline constexpr int kVelocityIterations = 8;
inline constexpr int kPositionIterations = 3;

inline b2BodyType bodyTypeOf(BodyType t) {
    switch (t) {
        case BodyType::Static: return b2_staticBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Dynamic: break;
    }
    return b2_dynamicBody;
}

inline float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Where a collider's shape sits and what it is, as last given to Box2D; a change rebuilds the fixture. A
// polygon's corners are kept beside the record (FixtureExtra): most colliders are boxes and circles.
struct ShapeParams {
    Vec2 size{};  // Box (and Polygon, whose fallback box it sizes): the size; Circle: x is the radius
    Vec2 offset{};
    float friction = 0;
    float density = 0;
    std::uint8_t kindCode = 0;  // a ColliderShape::Kind, in a byte: the record's last padding
    bool trigger = false;
    ColliderShape::Kind kind() const { return static_cast<ColliderShape::Kind>(kindCode); }
    float radius() const { return size.x; }
};

inline ShapeParams paramsOf(const Collider& c, const ColliderShape& s) {
    ShapeParams p;
    p.kindCode = static_cast<std::uint8_t>(s.kind);
    p.size = s.kind == ColliderShape::Kind::Circle ? Vec2{s.radius, 0} : s.size;
    p.offset = c.offset;
    p.trigger = c.trigger;
    p.friction = c.friction;
    p.density = c.density;
    return p;
}

// Compared in place, so an unchanged polygon costs no copy of its corners; points are the kept corners
// (null unless a polygon).
inline bool sameParams(const Collider& c, const ShapeParams& p, const std::vector<Vec2>* points) {
    ColliderShape s = c.shape();
    if (s.kind != p.kind() || c.offset != p.offset || c.trigger != p.trigger || c.friction != p.friction ||
        c.density != p.density)
        return false;
    switch (s.kind) {
        case ColliderShape::Kind::Box: return s.size == p.size;
        case ColliderShape::Kind::Circle: return s.radius == p.radius();
        case ColliderShape::Kind::Polygon: return s.points && points && *s.points == *points;
    }
    return false;
}

}  // namespace physics_bridge

struct PhysicsWorld::Impl {
    struct BodyRec;
    // Indices into the step's lists and into bodies, which hold at most one entry per body: a scene's
    // bodies are capped far below 2^32 (kMaxBodies, or a benchmark's few tens of thousands).
    static constexpr std::uint32_t kNowhere = ~std::uint32_t{0};

    static void*& nativeOf(Collider& c) { return c.native_; }

    // What few fixtures need, kept out of the record: a polygon's corners, and for a child collider on an
    // ancestor's body its place in the body's frame and the parent it was taken under. Whether a record
    // has one is fixed when it is made (a collider's kind and its body never change).
    struct FixtureExtra {
        std::vector<Vec2> points;
        Object* carrierParent = nullptr;
        Vec2 place{};
        float turn = 0;
    };

    // One collider component as a Box2D fixture; fixture is null while the collider is switched off.
    struct FixtureRec {
        Collider* collider = nullptr;
        Object* carrier = nullptr;  // the object that carries the collider (and gets its contacts)
        BodyRec* body = nullptr;
        b2Fixture* fixture = nullptr;
        FixtureExtra* extra = nullptr;  // from the extras pool, or null: a box or circle on its body's object
        Handle carrierHandle{};
        physics_bridge::ShapeParams params{};
        Vec3 scale{};
        unsigned carrierVersion = 0;
        int layer = 0;  // the carrier's layer its filter was made for
        const std::vector<Vec2>* points() const { return extra ? &extra->points : nullptr; }
    };

    // The fixtures of a body, in the order made, from the fixture pool. Most bodies have one: it is kept
    // in place of the array, so such a body costs no heap block for its list.
    class FixtureList {
    public:
        FixtureList() = default;
        FixtureList(const FixtureList&) = delete;
        FixtureList& operator=(const FixtureList&) = delete;
        ~FixtureList() {
            if (cap_) delete[] many_;
        }
        FixtureRec* const* begin() const { return cap_ ? many_ : &one_; }
        FixtureRec* const* end() const { return begin() + size_; }
        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        FixtureRec* operator[](std::size_t i) const { return begin()[i]; }
        FixtureRec* front() const { return *begin(); }
        void push_back(FixtureRec* f) {
            if (size_ == 0 && !cap_) {
                one_ = f;
                size_ = 1;
                return;
            }
            if (size_ == std::max<std::uint32_t>(cap_, 1)) {
                const std::uint32_t cap = std::max<std::uint32_t>(4, cap_ * 2);
                auto* grown = new FixtureRec*[cap];
                std::copy(begin(), end(), grown);
                if (cap_) delete[] many_;
                many_ = grown;
                cap_ = cap;
            }
            many_[size_++] = f;
        }
        // Keeps the order; back to the single slot when one is left.
        void erase(const FixtureRec* f) {
            FixtureRec** first = cap_ ? many_ : &one_;
            FixtureRec** last = std::remove(first, first + size_, f);
            size_ = static_cast<std::uint32_t>(last - first);
            if (cap_ && size_ <= 1) {
                FixtureRec* only = size_ ? many_[0] : nullptr;
                delete[] many_;
                cap_ = 0;
                one_ = only;
            }
        }

    private:
        union {
            FixtureRec* one_ = nullptr;  // while cap_ is 0
            FixtureRec** many_;
        };
        std::uint32_t size_ = 0, cap_ = 0;
    };

    // One Box2D body: of an object's Body component, or the static body of an object with only colliders.
    // The Body's settings as last applied are read back from Box2D itself, which keeps them.
    struct BodyRec {
        Object* object = nullptr;
        Body* comp = nullptr;  // null for the static body of a collider-only object
        b2Body* body = nullptr;
        FixtureList fixtures;
        Handle handle{};
        // The object's world placement as the body last saw it, and the transform version of that moment.
        Quat lastRot{};  // the world rotation lastAngle was read from: unchanged, it need not be read again
        Vec2 lastPos{};
        Vec2 bodyPos{};
        float lastAngle = 0;      // degrees, the Euler z
        float bodyAngle = 0;      // radians, the body's angle after the last write back
        std::uint32_t index = 0;  // in Impl::bodies
        // Bookkeeping of the step: in the dirty or awake list (and where), and the number of the last
        // step that brought it up to date.
        std::uint32_t dirtyAt = kNowhere;
        std::uint32_t awakeAt = kNowhere;
        std::uint32_t seen = 0;
        unsigned version = 0;
        bool enabled = true;
        bool wasAwake = false;   // awake after the last step that looked at it
        bool massCheck = false;  // in the mass check list
    };

    // A contact as reported to components: resolved at collection time, so a later fixture change cannot
    // leave it dangling. Each side is its collider (whose object is the carrier, read only once the
    // handle says it lives), the carrier's handle, and the body's component and its object's handle.
    // Whether it is a trigger contact rides in the low bit of the first collider's address (a component
    // is aligned to 8): the first step of a crowded scene lists a begin for every body, and this list
    // is then the bridge's largest block.
    class Report {
    public:
        Report(Component& ca, Handle ha, Body* ba, Handle hba, Component& cb, Handle hb, Body* bb, Handle hbb, bool sensor)
            : ha(ha),
              hba(hba),
              hb(hb),
              hbb(hbb),
              ba(ba),
              bb(bb),
              ca_(reinterpret_cast<std::uintptr_t>(&ca) | (sensor ? 1 : 0)),
              cb_(&cb) {}
        Component& ca() const { return *reinterpret_cast<Component*>(ca_ & ~std::uintptr_t{1}); }
        Component& cb() const { return *cb_; }
        Object& a() const { return ca().object(); }
        Object& b() const { return cb().object(); }
        bool sensor() const { return (ca_ & 1) != 0; }

        Handle ha, hba, hb, hbb;
        Body* ba;  // the body's component when the body has one (it may sit on an ancestor of a)
        Body* bb;

    private:
        std::uintptr_t ca_;
        Component* cb_;
    };
    static_assert(alignof(Component) >= 2, "a Report keeps a flag in the low bit of a component's address");

    struct Pair {
        FixtureRec* a;
        FixtureRec* b;
    };

    // Box2D's filtering rule, and the step's budget: a new contact past kMaxContacts is refused, and the
    // step marked as over it, so a pile of bodies costs a bounded step and then an error instead of a hang.
    // The rule is written out here rather than asked of the library's own filter: the broad phase asks
    // for every new pair, and a call into the shared library each time showed in the stress benchmark.
    class Budget final : public b2ContactFilter {
    public:
        explicit Budget(Impl& impl) : impl_(impl) {}
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
            const b2Filter& fa = a->GetFilterData();
            const b2Filter& fb = b->GetFilterData();
            if (fa.groupIndex == fb.groupIndex && fa.groupIndex != 0) {
                if (fa.groupIndex < 0) return false;
            } else if ((fa.maskBits & fb.categoryBits) == 0 || (fa.categoryBits & fb.maskBits) == 0) {
                return false;
            }
            if (static_cast<std::size_t>(impl_.b2->GetContactCount()) < kMaxContacts) return true;
            impl_.overBudget = true;
            return false;
        }

    private:
        Impl& impl_;
    };

    // Only records what Box2D says; game code runs after the step.
    class Listener final : public b2ContactListener {
    public:
        explicit Listener(Impl& impl) : impl_(impl) {}
        // In PhysicsContacts.cpp, beside began() and ended(), so these calls of every step inline.
        void BeginContact(b2Contact* c) override;
        void EndContact(b2Contact* c) override;

    private:
        Impl& impl_;
    };

    explicit Impl(World& w) : world(w), listener(*this), budget(*this) { makeWorld(); }
    ~Impl() { freeRecords(); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    World& world;
    Listener listener;
    Budget budget;
    bool overBudget = false;  // a step met more contacts than kMaxContacts
    bool stopped = false;     // the physics has ended for good; steps do nothing
    // Body and collider components of live objects (built or not), against the caps.
    std::size_t bodyParts = 0, colliderParts = 0;
    std::size_t maxBodies = kMaxBodies, maxColliders = kMaxFixtures;
    // Fixtures made in this step's sync and build, for crowded(); nothing frees a fixture between its making
    // and the check, which empties the list.
    std::vector<b2Fixture*> made;
    Vec2 gravity{0, -9.81f};
    std::unique_ptr<b2World> b2;
    // In the order built, so steps repeat exactly: a freed body leaves a hole, and the holes are closed
    // up (keeping the order) once they are half the list.
    std::vector<BodyRec*> bodies;
    std::size_t holes = 0;
    // Every body and fixture record lives in these: a scene of thousands costs no heap block per record.
    Pool<BodyRec> bodyPool;
    Pool<FixtureRec> fixturePool;
    Pool<FixtureExtra> extraPool;
    void freeFixture(FixtureRec* f) {
        if (f->extra) extraPool.free(f->extra);
        fixturePool.free(f);
    }
    // Free every record (a new scene, or the bridge going); Box2D's bodies go with its world.
    void freeRecords() {
        for (BodyRec* r : bodies) {
            if (!r) continue;
            for (FixtureRec* f : r->fixtures) freeFixture(f);
            bodyPool.free(r);
        }
        bodies.clear();
    }
    // The step's work lists, so its cost follows what changed rather than what exists: objects that may
    // have a body or collider to build (components added, objects shown), bodies to bring up to date
    // (moved, switched, shown, hidden, built, woken), bodies awake after the last step, the bodies the
    // step may move (those brought up to date, and those woken since), bodies whose mass to check.
    std::vector<std::pair<Object*, Handle>> pending;
    std::vector<BodyRec*> dirty;
    std::vector<BodyRec*> awake;
    std::vector<BodyRec*> moving, merged;
    std::size_t movingInOrder = 0;  // how many of moving came from the awake list, which is in build order
    std::vector<BodyRec*> massList;
    std::vector<Object*> walk;  // scratch for subtree walks
    // Steps since the bridge was made, for BodyRec::seen, which only asks whether it equals this one: at
    // 50 steps a second it wraps after two and a half years of play.
    std::uint32_t stepNo = 0;
    CollisionMatrix matrix;
    std::vector<Report> begins;               // of the current step
    std::vector<Report> delivering, staying;  // deliver's lists
    std::vector<Pair> touching;               // trigger pairs touching now, in the order they began
    // Bodies and colliders of the queued objects that are live, shown and not built yet.
    std::vector<std::pair<Object*, Handle>> building;

    void makeWorld() {
        b2 = std::make_unique<b2World>(b2Vec2(gravity.x, gravity.y));
        b2->SetContactListener(&listener);
        b2->SetContactFilter(&budget);
    }

    static FixtureRec* recOf(b2Fixture* f) { return reinterpret_cast<FixtureRec*>(f->GetUserData().pointer); }

    static Report reportOf(const FixtureRec& a, const FixtureRec& b, bool sensor) {
        return {*a.collider,     a.carrierHandle, a.body->comp,   a.body->handle, *b.collider,
                b.carrierHandle, b.body->comp,    b.body->handle, sensor};
    }

    // Box2D wakes both bodies of a contact that starts or stops touching, and of one destroyed while it
    // touched: the write-back must look at them.
    void woken(FixtureRec& a, FixtureRec& b) {
        markDirty(*a.body);
        markDirty(*b.body);
    }

    static BodyRec* recOf(b2Body* b) { return reinterpret_cast<BodyRec*>(b->GetUserData().pointer); }

    static float angleOf(const Object& o) { return o.transform().rotation().angleZ(); }

    // Euler angles come out of a quaternion; a yaw written by the game may shift z by a rounding error.
    static bool angleMoved(float a, float b) {
        float d = std::fabs(std::remainder(a - b, 360.0f));
        return !(d <= 1e-4f);
    }

    void checkMass(BodyRec& r) {
        if (r.massCheck) return;
        r.massCheck = true;
        massList.push_back(&r);
    }

    void markDirty(BodyRec& r) {
        if (r.dirtyAt != kNowhere || r.awakeAt != kNowhere) return;  // the next step visits it already
        r.dirtyAt = static_cast<std::uint32_t>(dirty.size());
        dirty.push_back(&r);
    }

    b2Filter filterOf(int layer) const {
        b2Filter filter;
        filter.categoryBits = CollisionMatrix::category(layer);
        filter.maskBits = matrix.mask(layer);
        return filter;
    }

    void dropPairsOf(const FixtureRec* f) {
        std::erase_if(touching, [&](const Pair& p) { return p.a == f || p.b == f; });
    }

    bool wantsFixture(const FixtureRec& f) const { return f.collider->enabled() && f.carrier->shown(); }

    static bool bodyOn(const Body* b, Handle h) { return !b || (detail::alive(h) && b->enabled()); }

    static bool deliverable(const Report& r) {
        if (!detail::alive(r.ha) || !detail::alive(r.hb)) return false;
        // A switched-off collider or body, or a hidden object, no longer collides.
        return r.ca().enabled() && r.cb().enabled() && r.a().shown() && r.b().shown() && bodyOn(r.ba, r.hba) &&
               bodyOn(r.bb, r.hbb);
    }

    template <class Hook>
    static void tell(Object& to, Object& other, Hook hook) {
        const auto& comps = to.components();
        for (std::size_t i = 0; i < comps.size(); ++i)  // by index: a hook may add components
            if (comps[i]->enabled()) hook(*comps[i], other);
    }

    // Bodies (PhysicsBodies.cpp).
    BodyRec& makeBody(Object& o, Body* comp);
    void unlist(BodyRec& r);
    void queue(Object& o);
    void touchSubtree(Object& top, bool build);
    BodyRec& bodyFor(Object& o);
    void dropBody(BodyRec& rec, bool objectsAlive);
    static constexpr std::size_t kHolesKept = 32;
    void closeHoles();
    void buildNew();
    void ensureMass();

    // Fixtures and contacts (PhysicsContacts.cpp).
    // Inline, as every call of these three is in the source that defines them: the calls, once for each
    // contact or body a step meets, stay out of the way as they did when the bridge was one file.
    inline void began(b2Contact* c);
    inline void ended(b2Contact* c);
    static void placeIn(const BodyRec& body, const Object& carrier, Vec2& pos, float& angle);
    void createFixture(FixtureRec& f);
    void wakeOverlapping(b2Fixture& f);
    void destroyFixture(FixtureRec& f);
    void buildCollider(Object& carrier, Collider& c);
    void dropFixtureRec(FixtureRec& f, bool resetNative);
    // The collider's shape as it is now, into f.params (and its extra, for a polygon's corners).
    void keepParams(FixtureRec& f);
    void deliver();
    // Whether the fixtures made since the last step overlap more than the step's budget allows.
    bool crowded();

    // Keeping Box2D in step with the objects (PhysicsSync.cpp).
    inline void applySettings(BodyRec& r);
    void syncBody(BodyRec& r);
    void syncAll();
    void writeBack();

    // The circle query's callback (PhysicsWorld.cpp).
    class CircleQuery;
};

}  // namespace sidearm
