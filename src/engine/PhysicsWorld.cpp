#include "engine/PhysicsWorld.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/CollisionMatrix.hpp"
#include "engine/World.hpp"
#include "host/Body.hpp"
#include "host/Collider.hpp"
#include "host/Component.hpp"
#include "host/Object.hpp"

namespace sidearm {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
// Box2D cannot take degenerate shapes (a zero area breaks the mass); anything smaller becomes this.
constexpr float kMinExtent = 0.005f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

b2BodyType bodyTypeOf(BodyType t) {
    switch (t) {
        case BodyType::Static: return b2_staticBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Dynamic: break;
    }
    return b2_dynamicBody;
}

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Where a collider's shape sits and what it is, as last given to Box2D; a change rebuilds the fixture.
struct ShapeParams {
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    Vec2 size{};
    float radius = 0;
    std::vector<Vec2> points;
    Vec2 offset{};
    bool trigger = false;
    float friction = 0;
    float density = 0;
};

ShapeParams paramsOf(const Collider& c) {
    ColliderShape s = c.shape();
    ShapeParams p;
    p.kind = s.kind;
    p.size = s.size;
    p.radius = s.radius;
    if (s.points) p.points = *s.points;
    p.offset = c.offset;
    p.trigger = c.trigger;
    p.friction = c.friction;
    p.density = c.density;
    return p;
}

// Compared in place, so an unchanged polygon costs no copy of its corners.
bool sameParams(const Collider& c, const ShapeParams& p) {
    ColliderShape s = c.shape();
    if (s.kind != p.kind || c.offset != p.offset || c.trigger != p.trigger || c.friction != p.friction || c.density != p.density)
        return false;
    switch (s.kind) {
        case ColliderShape::Kind::Box: return s.size == p.size;
        case ColliderShape::Kind::Circle: return s.radius == p.radius;
        case ColliderShape::Kind::Polygon: return s.points && *s.points == p.points;
    }
    return false;
}

}  // namespace

struct PhysicsWorld::Impl {
    struct BodyRec;
    static constexpr std::size_t kNowhere = ~std::size_t{0};

    static void*& nativeOf(Collider& c) { return c.native_; }

    // One collider component as a Box2D fixture; fixture is null while the collider is switched off.
    struct FixtureRec {
        Collider* collider = nullptr;
        Object* carrier = nullptr;  // the object that carries the collider (and gets its contacts)
        Handle carrierHandle{};
        BodyRec* body = nullptr;
        b2Fixture* fixture = nullptr;
        ShapeParams params{};
        Vec3 scale{};
        // For a child collider on an ancestor's body: its place in the body's frame was taken from these.
        Object* carrierParent = nullptr;
        unsigned carrierVersion = 0;
        Vec2 place{};
        float turn = 0;
        int layer = 0;  // the carrier's layer its filter was made for
    };

    // One Box2D body: of an object's Body component, or the static body of an object with only colliders.
    struct BodyRec {
        Object* object = nullptr;
        Handle handle{};
        Body* comp = nullptr;  // null for the static body of a collider-only object
        b2Body* body = nullptr;
        std::size_t index = 0;  // in Impl::bodies
        bool enabled = true;
        bool wasAwake = false;  // awake after the last step that looked at it
        // Bookkeeping of the step: in the dirty or awake list (and where), in the mass check list, and the
        // number of the last step that brought it up to date.
        std::size_t dirtyAt = kNowhere;
        std::size_t awakeAt = kNowhere;
        bool massCheck = false;
        unsigned long seen = 0;
        // The object's world placement as the body last saw it, and the transform version of that moment.
        Vec2 lastPos{};
        float lastAngle = 0;  // degrees, the Euler z
        Quat lastRot{};       // the world rotation lastAngle was read from: unchanged, it need not be read again
        float bodyAngle = 0;  // radians, the body's angle after the last write back
        Vec2 bodyPos{};
        unsigned version = 0;
        // Body settings as last applied.
        BodyType type = BodyType::Dynamic;
        float gravityScale = 1;
        bool fixedRotation = true;
        float linearDamping = 0;
        bool bullet = false;
        std::vector<std::unique_ptr<FixtureRec>> fixtures;
    };

    // A contact as reported to components: resolved at collection time, so a later fixture change cannot
    // leave it dangling.
    struct Report {
        Object* a;
        Handle ha;
        Component* ca;
        Body* ba;  // the body's component when the body has one (it may sit on an ancestor of a)
        Handle hba;
        Object* b;
        Handle hb;
        Component* cb;
        Body* bb;
        Handle hbb;
        bool sensor;
    };

    struct Pair {
        FixtureRec* a;
        FixtureRec* b;
    };

    // Only records what Box2D says; game code runs after the step.
    class Listener final : public b2ContactListener {
    public:
        explicit Listener(Impl& impl) : impl_(impl) {}
        void BeginContact(b2Contact* c) override { impl_.began(c); }
        void EndContact(b2Contact* c) override { impl_.ended(c); }

    private:
        Impl& impl_;
    };

    explicit Impl(World& w) : world(w), listener(*this) { makeWorld(); }

    World& world;
    Listener listener;
    Vec2 gravity{0, -9.81f};
    std::unique_ptr<b2World> b2;
    // In the order built, so steps repeat exactly: a freed body leaves a hole, and the holes are closed
    // up (keeping the order) once they are half the list.
    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::size_t holes = 0;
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
    unsigned long stepNo = 0;
    CollisionMatrix matrix;
    std::vector<Report> begins;               // of the current step
    std::vector<Report> delivering, staying;  // deliver's lists
    std::vector<Pair> touching;               // trigger pairs touching now, in the order they began

    void makeWorld() {
        b2 = std::make_unique<b2World>(b2Vec2(gravity.x, gravity.y));
        b2->SetContactListener(&listener);
    }

    static FixtureRec* recOf(b2Fixture* f) { return reinterpret_cast<FixtureRec*>(f->GetUserData().pointer); }

    static Report reportOf(const FixtureRec& a, const FixtureRec& b, bool sensor) {
        return {a.carrier,       a.carrierHandle, a.collider,   a.body->comp,   a.body->handle, b.carrier,
                b.carrierHandle, b.collider,      b.body->comp, b.body->handle, sensor};
    }

    void began(b2Contact* c) {
        FixtureRec* a = recOf(c->GetFixtureA());
        FixtureRec* b = recOf(c->GetFixtureB());
        if (!a || !b) return;
        woken(*a, *b);
        bool sensor = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
        begins.push_back(reportOf(*a, *b, sensor));
        if (sensor) touching.push_back({a, b});
    }

    void ended(b2Contact* c) {
        FixtureRec* a = recOf(c->GetFixtureA());
        FixtureRec* b = recOf(c->GetFixtureB());
        if (a && b) woken(*a, *b);
        std::erase_if(touching, [&](const Pair& p) { return p.a == a && p.b == b; });
    }

    // Box2D wakes both bodies of a contact that starts or stops touching, and of one destroyed while it
    // touched: the write-back must look at them.
    void woken(FixtureRec& a, FixtureRec& b) {
        markDirty(*a.body);
        markDirty(*b.body);
    }

    static BodyRec* recOf(b2Body* b) { return reinterpret_cast<BodyRec*>(b->GetUserData().pointer); }

    // ---- building ----

    static float angleOf(const Object& o) { return o.transform().rotation().angleZ(); }

    // Euler angles come out of a quaternion; a yaw written by the game may shift z by a rounding error.
    static bool angleMoved(float a, float b) {
        float d = std::fabs(std::remainder(a - b, 360.0f));
        return !(d <= 1e-4f);
    }

    BodyRec& makeBody(Object& o, Body* comp) {
        auto rec = std::make_unique<BodyRec>();
        rec->object = &o;
        rec->handle = o.handle();
        rec->comp = comp;
        Vec3 p = o.transform().position();
        float angle = angleOf(o);
        b2BodyDef def;
        def.position.Set(p.x, p.y);
        def.angle = angle * kDegToRad;
        def.type = b2_staticBody;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(rec.get());
        rec->enabled = o.shown() && (!comp || comp->enabled());
        def.enabled = rec->enabled;
        if (comp) {
            rec->type = comp->type;
            rec->gravityScale = comp->gravityScale;
            rec->fixedRotation = comp->fixedRotation;
            rec->linearDamping = comp->linearDamping;
            rec->bullet = comp->bullet;
            def.type = bodyTypeOf(comp->type);
            def.gravityScale = finiteOr(comp->gravityScale, 1);
            def.fixedRotation = comp->fixedRotation;
            def.linearDamping = std::max(0.0f, finiteOr(comp->linearDamping, 0));
            def.bullet = comp->bullet;
            def.linearVelocity.Set(comp->velocity_.x, comp->velocity_.y);
        }
        rec->body = b2->CreateBody(&def);
        if (comp && (comp->force_.x != 0 || comp->force_.y != 0))
            rec->body->ApplyForceToCenter(b2Vec2(comp->force_.x, comp->force_.y), true);
        if (comp) {
            comp->velocity_ = {};
            comp->force_ = {};
            comp->native_ = rec.get();
        }
        rec->lastPos = p.xy();
        rec->lastAngle = angle;
        rec->lastRot = o.transform().rotation();
        rec->bodyPos = p.xy();
        rec->bodyAngle = def.angle;
        rec->version = o.transform().version();
        rec->index = bodies.size();
        o.ownBody_ = rec.get();
        o.physics_ = rec.get();
        bodies.push_back(std::move(rec));
        BodyRec& made = *bodies.back();
        checkMass(made);
        markDirty(made);  // a new body is awake
        return made;
    }

    void checkMass(BodyRec& r) {
        if (r.massCheck) return;
        r.massCheck = true;
        massList.push_back(&r);
    }

    void markDirty(BodyRec& r) {
        if (r.dirtyAt != kNowhere || r.awakeAt != kNowhere) return;  // the next step visits it already
        r.dirtyAt = dirty.size();
        dirty.push_back(&r);
    }

    // Take a body off the step's lists before it is freed.
    void unlist(BodyRec& r) {
        if (r.dirtyAt != kNowhere) dirty[r.dirtyAt] = nullptr;
        if (r.awakeAt != kNowhere) awake[r.awakeAt] = nullptr;
        if (r.massCheck) std::erase(massList, &r);
        r.dirtyAt = r.awakeAt = kNowhere;
    }

    // Queue an object whose bodies or colliders may need building at the next step.
    void queue(Object& o) {
        if (!o.physicsParts_) return;
        // The same object twice in a row (a Body, then its collider); a freed object's place may be taken
        // by a new one, hence the handle.
        if (!pending.empty() && pending.back().first == &o && pending.back().second == o.handle()) return;
        pending.emplace_back(&o, o.handle());
    }

    // The object and its descendants: queued for building (shown) and their bodies marked for a look.
    void touchSubtree(Object& top, bool build) {
        walk.clear();
        walk.push_back(&top);
        while (!walk.empty()) {
            Object* o = walk.back();
            walk.pop_back();
            if (build) queue(*o);
            if (o->physics_) markDirty(*static_cast<BodyRec*>(o->physics_));
            for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) walk.push_back(*it);
        }
    }

    // The body a collider on o belongs to: o's own Body, else the nearest ancestor's Body, else a static
    // body of o's own.
    BodyRec& bodyFor(Object& o) {
        for (Object* a = &o; a; a = a->parent()) {
            if (Body* b = a->get<Body>()) {
                if (b->native_) return *static_cast<BodyRec*>(b->native_);
                return makeBody(*a, b);
            }
        }
        if (o.ownBody_) return *static_cast<BodyRec*>(o.ownBody_);
        return makeBody(o, nullptr);
    }

    // The collider's placement in its body's frame: offset and turn (radians) of the carrier.
    static void placeIn(const BodyRec& body, const Object& carrier, Vec2& pos, float& angle) {
        if (&carrier == body.object) {
            pos = {};
            angle = 0;
            return;
        }
        Vec3 bw = body.object->transform().position();
        Vec3 cw = carrier.transform().position();
        float ba = angleOf(*body.object) * kDegToRad;
        float d = (cw.x - bw.x), e = (cw.y - bw.y);
        float cs = std::cos(-ba), sn = std::sin(-ba);
        pos = {d * cs - e * sn, d * sn + e * cs};
        angle = angleOf(carrier) * kDegToRad - ba;
    }

    void createFixture(FixtureRec& f) {
        const ShapeParams& p = f.params;
        Vec2 at;
        float turn;
        placeIn(*f.body, *f.carrier, at, turn);
        f.place = at;
        f.turn = turn;
        float sx = std::fabs(finiteOr(f.scale.x, 1)), sy = std::fabs(finiteOr(f.scale.y, 1));
        float cs = std::cos(turn), sn = std::sin(turn);
        Vec2 off{p.offset.x * sx, p.offset.y * sy};
        b2Vec2 centre(at.x + off.x * cs - off.y * sn, at.y + off.x * sn + off.y * cs);

        b2PolygonShape polygon;
        b2CircleShape circle;
        b2FixtureDef def;
        def.shape = &polygon;
        switch (p.kind) {
            case ColliderShape::Kind::Circle:
                circle.m_p = centre;
                circle.m_radius = std::max(kMinExtent, finiteOr(std::fabs(p.radius) * std::max(sx, sy), 0));
                def.shape = &circle;
                break;
            case ColliderShape::Kind::Polygon:
                if (makePolygon(polygon, p.points, sx, sy, centre, turn)) break;
                [[fallthrough]];  // no area: the smallest box stands in
            case ColliderShape::Kind::Box: {
                float hx = std::max(kMinExtent, finiteOr(std::fabs(p.size.x) * sx * 0.5f, 0));
                float hy = std::max(kMinExtent, finiteOr(std::fabs(p.size.y) * sy * 0.5f, 0));
                polygon.SetAsBox(hx, hy, centre, turn);
                break;
            }
        }
        def.isSensor = p.trigger;
        def.friction = std::max(0.0f, finiteOr(p.friction, 0));
        def.density = std::max(0.0f, finiteOr(p.density, 0));
        // The collision matrix decides who meets whom; queries test the object's layer itself, all 32.
        f.layer = f.carrier->layer();
        def.filter = filterOf(f.layer);
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&f);
        f.fixture = f.body->body->CreateFixture(&def);
        checkMass(*f.body);
        wakeOverlapping(*f.fixture);
    }

    // Box2D updates a contact only while one of its bodies is awake, so a fixture that appears (built,
    // switched on, its object shown, its layer changed) where a body sleeps would never report it: a
    // soldier standing still at a laser that switches on. Wake both sides of every overlap it can meet.
    void wakeOverlapping(b2Fixture& f) {
        b2Body& own = *f.GetBody();
        if (!own.IsEnabled()) return;
        // An awake body that moves (dynamic or kinematic) keeps its contacts up to date itself, sleeping
        // partners included, and the first touch wakes them: nothing to do (a fresh shot, say).
        if (own.IsAwake() && own.GetType() != b2_staticBody) return;
        class Waker final : public b2QueryCallback {
        public:
            Waker(Impl& impl, b2Fixture& f) : impl_(impl), f_(f) {}
            bool ReportFixture(b2Fixture* g) override {
                b2Body& own = *f_.GetBody();
                b2Body& other = *g->GetBody();
                if (&other == &own || (own.IsAwake() && other.IsAwake())) return true;
                if (own.GetType() != b2_dynamicBody && other.GetType() != b2_dynamicBody) return true;
                if (!filter_.ShouldCollide(&f_, g)) return true;
                if (!b2TestOverlap(f_.GetShape(), 0, g->GetShape(), 0, own.GetTransform(), other.GetTransform())) return true;
                if (!own.IsAwake()) own.SetAwake(true);
                if (!other.IsAwake()) other.SetAwake(true);
                impl_.markDirty(*recOf(&own));
                impl_.markDirty(*recOf(&other));
                return true;
            }

        private:
            Impl& impl_;
            b2Fixture& f_;
            b2ContactFilter filter_;
        } waker(*this, f);
        b2->QueryAABB(&waker, f.GetAABB(0));
    }

    // Corners scaled, turned and moved into the body's frame, as their convex hull; false when the hull has
    // (next to) no area, which Box2D cannot take.
    static bool makePolygon(b2PolygonShape& shape, const std::vector<Vec2>& points, float sx, float sy, b2Vec2 centre,
                            float turn) {
        if (points.size() < 3 || points.size() > b2_maxPolygonVertices) return false;
        float cs = std::cos(turn), sn = std::sin(turn);
        std::vector<b2Vec2> v;
        for (const Vec2& q : points) {
            float x = finiteOr(q.x * sx, 0), y = finiteOr(q.y * sy, 0);
            v.emplace_back(centre.x + x * cs - y * sn, centre.y + x * sn + y * cs);
        }
        // Monotone chain: the hull counter-clockwise, collinear corners dropped.
        std::sort(v.begin(), v.end(), [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        auto cross = [](b2Vec2 o, b2Vec2 a, b2Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
        std::vector<b2Vec2> hull(2 * v.size());
        std::size_t k = 0;
        for (std::size_t i = 0; i < v.size(); ++i) {
            while (k >= 2 && cross(hull[k - 2], hull[k - 1], v[i]) <= 0) --k;
            hull[k++] = v[i];
        }
        for (std::size_t i = v.size() - 1, t = k + 1; i-- > 0;) {
            while (k >= t && cross(hull[k - 2], hull[k - 1], v[i]) <= 0) --k;
            hull[k++] = v[i];
        }
        hull.resize(k > 0 ? k - 1 : 0);
        if (hull.size() < 3) return false;
        float area = 0;
        for (std::size_t i = 0; i < hull.size(); ++i) area += b2Cross(hull[i], hull[(i + 1) % hull.size()]);
        if (!(area * 0.5f > 4 * kMinExtent * kMinExtent)) return false;
        for (std::size_t i = 0; i < hull.size(); ++i)  // corners Box2D would weld together
            if (b2DistanceSquared(hull[i], hull[(i + 1) % hull.size()]) < 4 * kMinExtent * kMinExtent) return false;
        shape.Set(hull.data(), static_cast<int>(hull.size()));
        return true;
    }

    b2Filter filterOf(int layer) const {
        b2Filter filter;
        filter.categoryBits = CollisionMatrix::category(layer);
        filter.maskBits = matrix.mask(layer);
        return filter;
    }

    void destroyFixture(FixtureRec& f) {
        if (!f.fixture) return;
        f.body->body->DestroyFixture(f.fixture);  // reports EndContact for its touching pairs
        f.fixture = nullptr;
        checkMass(*f.body);
        dropPairsOf(&f);
    }

    void dropPairsOf(const FixtureRec* f) {
        std::erase_if(touching, [&](const Pair& p) { return p.a == f || p.b == f; });
    }

    bool wantsFixture(const FixtureRec& f) const { return f.collider->enabled() && f.carrier->shown(); }

    void buildCollider(Object& carrier, Collider& c) {
        BodyRec& body = bodyFor(carrier);
        auto f = std::make_unique<FixtureRec>();
        f->collider = &c;
        f->carrier = &carrier;
        f->carrierHandle = carrier.handle();
        f->body = &body;
        f->params = paramsOf(c);
        f->scale = carrier.transform().lossyScale();
        f->carrierParent = carrier.parent();
        f->carrierVersion = carrier.transform().version();
        placeIn(body, carrier, f->place, f->turn);
        nativeOf(c) = f.get();
        carrier.physics_ = &body;
        if (wantsFixture(*f)) createFixture(*f);
        body.fixtures.push_back(std::move(f));
    }

    // Free a fixture record; a live collider (resetNative) is queued to be built again next step.
    void dropFixtureRec(FixtureRec& f, bool resetNative) {
        destroyFixture(f);
        dropPairsOf(&f);
        BodyRec& body = *f.body;
        if (resetNative) {
            nativeOf(*f.collider) = nullptr;
            Object& carrier = *f.carrier;
            bool more = false;  // other colliders of the carrier on this body keep its link
            for (auto& g : body.fixtures) more = more || (g.get() != &f && g->carrier == &carrier);
            if (!more && carrier.physics_ == &body && body.object != &carrier) carrier.physics_ = nullptr;
            queue(carrier);
        }
        auto& v = body.fixtures;
        std::erase_if(v, [&](const std::unique_ptr<FixtureRec>& p) { return p.get() == &f; });
    }

    // objectsAlive: whether the components may be touched (false when the objects may be gone already).
    void dropBody(BodyRec& rec, bool objectsAlive) {
        for (auto& f : rec.fixtures) {
            dropPairsOf(f.get());
            if (objectsAlive && detail::alive(f->carrierHandle)) {
                nativeOf(*f->collider) = nullptr;
                if (f->carrier->physics_ == &rec) f->carrier->physics_ = nullptr;
                queue(*f->carrier);
            }
        }
        b2->DestroyBody(rec.body);  // its fixtures and contacts go with it (EndContact for touching ones)
        for (auto& f : rec.fixtures) dropPairsOf(f.get());
        if (objectsAlive && detail::alive(rec.handle)) {
            if (rec.comp) rec.comp->native_ = nullptr;
            if (rec.object->physics_ == &rec) rec.object->physics_ = nullptr;
            if (rec.object->ownBody_ == &rec) rec.object->ownBody_ = nullptr;
            queue(*rec.object);
        }
        unlist(rec);
        bodies[rec.index].reset();  // frees rec
        if (++holes > kHolesKept && holes * 2 > bodies.size()) closeHoles();
    }

    static constexpr std::size_t kHolesKept = 32;

    void closeHoles() {
        std::erase_if(bodies, [](const std::unique_ptr<BodyRec>& r) { return !r; });
        for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->index = i;
        holes = 0;
    }

    // ---- keeping Box2D in step with the objects ----

    void applySettings(BodyRec& r) {
        Body& c = *r.comp;
        b2Body& b = *r.body;
        if (c.type != r.type) {
            r.type = c.type;
            b.SetType(bodyTypeOf(c.type));
            checkMass(r);
        }
        if (c.gravityScale != r.gravityScale) {
            r.gravityScale = c.gravityScale;
            b.SetGravityScale(finiteOr(c.gravityScale, 1));
        }
        if (c.fixedRotation != r.fixedRotation) {
            r.fixedRotation = c.fixedRotation;
            b.SetFixedRotation(c.fixedRotation);
            checkMass(r);
        }
        if (c.linearDamping != r.linearDamping) {
            r.linearDamping = c.linearDamping;
            b.SetLinearDamping(std::max(0.0f, finiteOr(c.linearDamping, 0)));
        }
        if (c.bullet != r.bullet) {
            r.bullet = c.bullet;
            b.SetBullet(c.bullet);
        }
    }

    void syncBody(BodyRec& r) {
        Object& o = *r.object;
        bool want = o.shown() && (!r.comp || r.comp->enabled());
        if (want != r.enabled) {
            r.enabled = want;
            r.body->SetEnabled(want);
            for (auto& f : r.fixtures) {
                if (!want)
                    dropPairsOf(f.get());
                else if (f->fixture)
                    wakeOverlapping(*f->fixture);
            }
        }
        if (r.comp) applySettings(r);

        // Every write to the object or to one of its ancestors bumps the version.
        bool touched = o.transform().version() != r.version;
        if (touched) {
            Vec2 p = o.transform().position().xy();
            Quat q = o.transform().rotation();
            float a = r.lastAngle;
            if (q != r.lastRot) {
                a = angleOf(o);
                r.lastRot = q;
            }
            if (p != r.lastPos || angleMoved(a, r.lastAngle)) {
                r.lastPos = p;
                r.lastAngle = a;
                r.bodyPos = p;
                r.bodyAngle = a * kDegToRad;
                r.body->SetTransform(b2Vec2(p.x, p.y), r.bodyAngle);
                r.body->SetAwake(true);
            }
            r.version = o.transform().version();
        }

        // Collider switches, edits and, for child colliders, moves relative to the body.
        for (std::size_t i = 0; i < r.fixtures.size();) {
            FixtureRec& f = *r.fixtures[i];
            if (!detail::alive(f.carrierHandle)) {
                dropFixtureRec(f, false);
                continue;
            }
            bool rebuild = !sameParams(*f.collider, f.params);
            if (&o != f.carrier && f.carrier->parent() != f.carrierParent) {
                dropFixtureRec(f, true);  // re-parented: the next scan finds it the right body
                continue;
            }
            if (f.carrier->transform().version() != f.carrierVersion) {
                f.carrierVersion = f.carrier->transform().version();
                rebuild = rebuild || f.carrier->transform().lossyScale() != f.scale;
                if (&o != f.carrier) {
                    // A child collider follows its body; only a move against the body rebuilds it (by more
                    // than a millimetre, so rounding far from the origin does not start contacts anew).
                    Vec2 at;
                    float turn;
                    placeIn(r, *f.carrier, at, turn);
                    rebuild = rebuild || std::fabs(at.x - f.place.x) > 1e-3f || std::fabs(at.y - f.place.y) > 1e-3f ||
                              angleMoved(turn * kRadToDeg, f.turn * kRadToDeg);
                }
            }
            if (rebuild) {
                destroyFixture(f);
                f.params = paramsOf(*f.collider);
                f.scale = f.carrier->transform().lossyScale();
            }
            bool wantF = wantsFixture(f);
            if (f.fixture && f.carrier->layer() != f.layer) {
                f.layer = f.carrier->layer();
                f.fixture->SetFilterData(filterOf(f.layer));
                wakeOverlapping(*f.fixture);
            }
            if (wantF && !f.fixture)
                createFixture(f);
            else if (!wantF && f.fixture)
                destroyFixture(f);
            ++i;
        }
    }

    // Bring up to date the bodies that were awake after the last step, then those marked since (moved,
    // switched, shown, hidden); a body at rest that nothing touched cannot have changed.
    void syncAll() {
        ++stepNo;
        auto visit = [this](BodyRec* r) {
            if (!r || r->seen == stepNo) return;
            r->seen = stepNo;
            if (!detail::alive(r->handle)) {  // removed without objectRemoved: never touch its components
                dropBody(*r, false);
                return;
            }
            syncBody(*r);
            moving.push_back(r);
        };
        // By index: syncing may free bodies (their slots turn null), and may add to the dirty list (bodies
        // a new fixture wakes), which is visited to its end. The records, objects and Body components of
        // those ahead are asked for early: the step has just filled the caches with Box2D's own data.
        for (std::size_t i = 0, n = awake.size(); i < n; ++i) {
            if (i + 4 < n) __builtin_prefetch(awake[i + 4]);
            if (i + 2 < n)
                if (const BodyRec* r = awake[i + 2]) {
                    __builtin_prefetch(r->object);
                    __builtin_prefetch(reinterpret_cast<const char*>(r->object) + 64);
                    __builtin_prefetch(r->comp);
                    if (!r->fixtures.empty()) __builtin_prefetch(r->fixtures.front().get());
                }
            visit(awake[i]);
        }
        movingInOrder = moving.size();
        for (std::size_t i = 0; i < dirty.size(); ++i) visit(dirty[i]);
        for (BodyRec* r : awake)
            if (r) r->awakeAt = kNowhere;
        for (BodyRec* r : dirty)
            if (r) r->dirtyAt = kNowhere;
        awake.clear();
        dirty.clear();
    }

    // Bodies and colliders of the queued objects that are live, shown and not built yet.
    std::vector<std::pair<Object*, Handle>> building;

    void buildNew() {
        building.clear();
        building.swap(pending);
        for (auto [o, h] : building) {
            if (!detail::alive(h) || !o->live_ || !o->shown()) continue;  // a hidden one is queued when shown
            const auto& comps = o->components();
            if (Body* b = o->get<Body>(); b && !b->native_) makeBody(*o, b);
            for (std::size_t i = 0; i < comps.size(); ++i) {
                if (!comps[i]->isCollider()) continue;
                auto* c = static_cast<Collider*>(comps[i].get());
                if (!c->native_) buildCollider(*o, *c);
            }
        }
    }

    // Box2D leaves a dynamic body without dense fixtures massless, and a massless body ignores gravity and
    // forces; such a body weighs 1 instead. Fixture and type changes reset the mass, so they list the body.
    void ensureMass() {
        for (BodyRec* r : massList) {
            r->massCheck = false;
            b2Body& b = *r->body;
            if (b.GetType() == b2_dynamicBody && b.GetMass() == 0) {
                b2MassData m;
                m.mass = 1;
                m.center = b.GetLocalCenter();
                m.I = 0;
                b.SetMassData(&m);
            }
        }
        massList.clear();
    }

    // Move the objects of the bodies Box2D moved, in the order built. Only a body awake during the step
    // can have moved: one the sync looked at (awake after the last step, or marked since: moved, switched,
    // woken by a velocity, a force or a new fixture), one built since, one whose contact began or ended in
    // the step (Box2D wakes both sides), or one touching any of these, which the step's islands may have
    // woken. A body that is asleep now and was not awake after the last step cannot have moved. Those
    // awake are listed for the next sync.
    void writeBack() {
        std::vector<BodyRec*>& c = moving;
        for (BodyRec* r : dirty) {  // built since the sync, or woken in the step
            if (!r) continue;
            r->dirtyAt = kNowhere;
            if (r->seen != stepNo) {
                r->seen = stepNo;
                c.push_back(r);
            }
        }
        dirty.clear();
        // The islands' reach: touching contacts through bodies that are not static, as Box2D follows them.
        // Only from a body that was not awake after the last step: Box2D puts a whole island to sleep at
        // once, so the touching partners of one that stayed awake are awake and listed already.
        for (std::size_t k = 0; k < c.size(); ++k) {
            if (c[k]->wasAwake) continue;
            b2Body& b = *c[k]->body;
            if (b.GetType() == b2_staticBody) continue;
            for (b2ContactEdge* e = b.GetContactList(); e; e = e->next) {
                // Box2D's own records first, which the step has just been through; ours last.
                b2Contact& ct = *e->contact;
                if (!ct.IsTouching() || !ct.IsEnabled() || e->other->GetType() == b2_staticBody) continue;
                if (ct.GetFixtureA()->IsSensor() || ct.GetFixtureB()->IsSensor()) continue;
                BodyRec* o = recOf(e->other);
                if (o->seen == stepNo) continue;
                o->seen = stepNo;
                c.push_back(o);
            }
        }
        // Into build order. Those from the awake list are in it already (closing holes keeps the order);
        // the others are few: they are sorted and merged in.
        auto byIndex = [](const BodyRec* a, const BodyRec* b) { return a->index < b->index; };
        auto mid = c.begin() + static_cast<std::ptrdiff_t>(std::min(movingInOrder, c.size()));
        if (mid != c.end()) {
            std::sort(mid, c.end(), byIndex);
            if (mid != c.begin()) {
                merged.clear();
                std::merge(c.begin(), mid, mid, c.end(), std::back_inserter(merged), byIndex);
                c.swap(merged);
            }
        }
        for (BodyRec* rp : c) {
            BodyRec& r = *rp;
            b2Body& b = *r.body;
            bool on = b.IsAwake();
            if (!on && !r.wasAwake) continue;
            r.wasAwake = on;
            if (b.GetType() == b2_staticBody) continue;
            if (!r.enabled) continue;
            if (on && r.dirtyAt == kNowhere) {
                r.awakeAt = awake.size();
                awake.push_back(&r);
            }
            b2Vec2 bp = b.GetPosition();
            float ba = b.GetAngle();
            bool turn = !b.IsFixedRotation() && ba != r.bodyAngle;
            if (bp.x == r.bodyPos.x && bp.y == r.bodyPos.y && !turn) continue;
            Transform& t = r.object->transform();
            Vec3 p = t.position();
            t.setPosition({bp.x, bp.y, p.z});
            if (turn) {
                Vec3 e = t.euler();
                t.setRotation(Quat::fromEuler({e.x, e.y, ba * kRadToDeg}));
            }
            r.bodyPos = {bp.x, bp.y};
            r.bodyAngle = ba;
            // Remember what reading the object gives now, so only a real write counts as a move.
            r.lastPos = t.position().xy();
            if (turn) {
                r.lastAngle = angleOf(*r.object);
                r.lastRot = t.rotation();
            }
            r.version = t.version();
        }
        c.clear();
        movingInOrder = 0;
    }

    // ---- reports ----

    static bool bodyOn(const Body* b, Handle h) { return !b || (detail::alive(h) && b->enabled()); }

    static bool deliverable(const Report& r) {
        if (!detail::alive(r.ha) || !detail::alive(r.hb)) return false;
        // A switched-off collider or body, or a hidden object, no longer collides.
        return r.ca->enabled() && r.cb->enabled() && r.a->shown() && r.b->shown() && bodyOn(r.ba, r.hba) && bodyOn(r.bb, r.hbb);
    }

    template <class Hook>
    static void tell(Object& to, Object& other, Hook hook) {
        const auto& comps = to.components();
        for (std::size_t i = 0; i < comps.size(); ++i)  // by index: a hook may add components
            if (comps[i]->enabled()) hook(*comps[i], other);
    }

    void deliver() {
        if (begins.empty() && touching.empty()) return;
        // Kept between steps, so reporting makes no allocation (nothing a hook does reaches these two).
        std::vector<Report>& now = delivering;
        now.clear();
        now.swap(begins);
        for (const Report& r : now) {
            if (!deliverable(r)) continue;
            if (r.sensor) {
                tell(*r.a, *r.b, [](Component& c, Object& o) { c.onTriggerEnter(o); });
                if (deliverable(r)) tell(*r.b, *r.a, [](Component& c, Object& o) { c.onTriggerEnter(o); });
            } else {
                tell(*r.a, *r.b, [](Component& c, Object& o) { c.onCollisionEnter(o); });
                if (deliverable(r)) tell(*r.b, *r.a, [](Component& c, Object& o) { c.onCollisionEnter(o); });
            }
        }
        std::vector<Report>& stays = staying;
        stays.clear();
        for (const Pair& p : touching) stays.push_back(reportOf(*p.a, *p.b, true));
        for (const Report& r : stays) {
            if (!deliverable(r)) continue;
            tell(*r.a, *r.b, [](Component& c, Object& o) { c.onTriggerStay(o); });
            if (deliverable(r)) tell(*r.b, *r.a, [](Component& c, Object& o) { c.onTriggerStay(o); });
        }
    }

    // ---- queries ----

    class CircleQuery final : public b2QueryCallback {
    public:
        CircleQuery(b2Vec2 c, float r, std::uint32_t mask, const Object* ignore) : mask_(mask), ignore_(ignore) {
            circle_.m_p = c;
            circle_.m_radius = r;
        }
        bool ReportFixture(b2Fixture* f) override {
            const FixtureRec* rec = recOf(f);
            if (!rec || !f->GetBody()->IsEnabled()) return true;
            if (!detail::alive(rec->carrierHandle)) return true;
            // Read the switches now: a collider turned off this frame must not be found.
            if (!rec->collider->enabled() || !rec->carrier->shown()) return true;
            if (!bodyOn(rec->body->comp, rec->body->handle)) return true;
            if (ignore_ && rec->body->object == ignore_) return true;
            int layer = rec->carrier->layer();
            if (layer < 0 || layer > 31 || !(mask_ & (1u << layer))) return true;
            b2Transform id;
            id.SetIdentity();
            if (b2TestOverlap(&circle_, 0, f->GetShape(), 0, id, f->GetBody()->GetTransform())) {
                hit = true;
                return false;
            }
            return true;
        }
        bool hit = false;

    private:
        b2CircleShape circle_;
        std::uint32_t mask_;
        const Object* ignore_;
    };
};

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}

PhysicsWorld::~PhysicsWorld() {
    // The components may be gone by now; only Box2D is freed.
    impl_->b2->SetContactListener(nullptr);
}

bool PhysicsWorld::overlapCircle(Vec2 center, float radius, std::uint32_t layerMask, const Object* ignore) {
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(radius) || radius < 0) return false;
    if (layerMask == 0) return false;
    Impl::CircleQuery q(b2Vec2(center.x, center.y), radius, layerMask, ignore);
    b2AABB box;
    box.lowerBound.Set(center.x - radius, center.y - radius);
    box.upperBound.Set(center.x + radius, center.y + radius);
    impl_->b2->QueryAABB(&q, box);
    return q.hit;
}

Vec2 PhysicsWorld::gravity() const { return impl_->gravity; }

int PhysicsWorld::layerNamed(std::string_view name) const { return impl_->matrix.layerOf(name); }

void PhysicsWorld::setMatrix(const CollisionMatrix& m) {
    // Fixtures built from now on follow it; the World sets it once, before any scene.
    impl_->matrix = m;
}

void PhysicsWorld::setGravity(Vec2 g) {
    impl_->gravity = g;
    impl_->b2->SetGravity(b2Vec2(g.x, g.y));
}

void PhysicsWorld::reset() {
    Impl& m = *impl_;
    // Objects still alive may be built again in a later scene; let go of their components' links.
    for (auto& r : m.bodies) {
        if (!r) continue;
        for (auto& f : r->fixtures) {
            if (!detail::alive(f->carrierHandle)) continue;
            Impl::nativeOf(*f->collider) = nullptr;
            f->carrier->physics_ = nullptr;
            m.queue(*f->carrier);
        }
        if (!detail::alive(r->handle)) continue;
        if (r->comp) r->comp->native_ = nullptr;
        r->object->physics_ = nullptr;
        r->object->ownBody_ = nullptr;
        m.queue(*r->object);
    }
    m.dirty.clear();
    m.awake.clear();
    m.massList.clear();
    m.moving.clear();
    m.b2->SetContactListener(nullptr);
    m.touching.clear();
    m.begins.clear();
    m.bodies.clear();
    m.holes = 0;
    m.makeWorld();
}

void PhysicsWorld::step(float dt) {
    Impl& m = *impl_;
    using Phase = World::Phase;
    m.syncAll();
    m.buildNew();
    m.ensureMass();
    m.world.lap(Phase::PhysicsSync);
    m.begins.clear();  // begins outside a step (none are expected) are not reported
    m.b2->Step(dt, kVelocityIterations, kPositionIterations);
    m.world.lap(Phase::PhysicsStep);
    m.writeBack();
    m.world.lap(Phase::WriteBack);
    m.deliver();
    m.world.lap(Phase::Contacts);
}

void PhysicsWorld::componentAdded(Object& o) { impl_->queue(o); }

void PhysicsWorld::objectShown(Object& o) { impl_->touchSubtree(o, true); }

void PhysicsWorld::objectHidden(Object& o) { impl_->touchSubtree(o, false); }

void PhysicsWorld::objectMoved(void* body) { impl_->markDirty(*static_cast<Impl::BodyRec*>(body)); }

void PhysicsWorld::componentSwitched(Component& c) {
    if (c.isBody()) {
        auto& b = static_cast<Body&>(c);
        if (b.native_) impl_->markDirty(*static_cast<Impl::BodyRec*>(b.native_));
    } else if (c.isCollider()) {
        auto& k = static_cast<Collider&>(c);
        if (k.native_) impl_->markDirty(*static_cast<Impl::FixtureRec*>(k.native_)->body);
    }
}

void PhysicsWorld::objectRemoved(Object& o) {
    Impl& m = *impl_;
    for (auto& comp : o.components()) {
        if (!comp->isCollider()) continue;
        auto* c = static_cast<Collider*>(comp.get());
        if (!c->native_) continue;
        auto* f = static_cast<Impl::FixtureRec*>(c->native_);
        if (f->body->object != &o) m.dropFixtureRec(*f, true);
    }
    if (o.ownBody_) m.dropBody(*static_cast<Impl::BodyRec*>(o.ownBody_), true);
}

Vec2 PhysicsWorld::velocityOf(const Body& b) const {
    if (!b.native_) return b.velocity_;
    b2Vec2 v = static_cast<const Impl::BodyRec*>(b.native_)->body->GetLinearVelocity();
    return {v.x, v.y};
}

void PhysicsWorld::setVelocityOf(Body& b, Vec2 v) {
    if (!b.native_) {
        b.velocity_ = v;
        return;
    }
    auto* r = static_cast<Impl::BodyRec*>(b.native_);
    r->body->SetLinearVelocity(b2Vec2(v.x, v.y));  // wakes it
    impl_->markDirty(*r);
}

void PhysicsWorld::addForceTo(Body& b, Vec2 f) {
    if (!b.native_) {
        b.force_ = b.force_ + f;
        return;
    }
    auto* r = static_cast<Impl::BodyRec*>(b.native_);
    r->body->ApplyForceToCenter(b2Vec2(f.x, f.y), true);  // wakes it
    impl_->markDirty(*r);
}

}  // namespace sidearm
