// Fixtures for the collider components, and the contacts Box2D reports between them, told to components
// after the step.
#include "engine/PhysicsImpl.hpp"

#include <algorithm>
#include <vector>

namespace sidearm {

using namespace physics_bridge;

namespace {

// Corners scaled, turned and moved into the body's frame, as their convex hull; false when the hull has
// (next to) no area, which Box2D cannot take.
bool makePolygon(b2PolygonShape& shape, const std::vector<Vec2>& points, float sx, float sy, b2Vec2 centre, float turn) {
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

}  // namespace

void PhysicsWorld::Impl::began(b2Contact* c) {
    FixtureRec* a = recOf(c->GetFixtureA());
    FixtureRec* b = recOf(c->GetFixtureB());
    if (!a || !b) return;
    woken(*a, *b);
    bool sensor = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
    begins.push_back(reportOf(*a, *b, sensor));
    if (sensor) touching.push_back({a, b});
}

void PhysicsWorld::Impl::Listener::BeginContact(b2Contact* c) { impl_.began(c); }

void PhysicsWorld::Impl::ended(b2Contact* c) {
    FixtureRec* a = recOf(c->GetFixtureA());
    FixtureRec* b = recOf(c->GetFixtureB());
    if (a && b) woken(*a, *b);
    std::erase_if(touching, [&](const Pair& p) { return p.a == a && p.b == b; });
}

void PhysicsWorld::Impl::Listener::EndContact(b2Contact* c) { impl_.ended(c); }

// The collider's placement in its body's frame: offset and turn (radians) of the carrier.
void PhysicsWorld::Impl::placeIn(const BodyRec& body, const Object& carrier, Vec2& pos, float& angle) {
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

void PhysicsWorld::Impl::createFixture(FixtureRec& f) {
    const ShapeParams& p = f.params;
    Vec2 at;
    float turn;
    placeIn(*f.body, *f.carrier, at, turn);
    if (f.extra) {
        f.extra->place = at;
        f.extra->turn = turn;
    }
    float sx = std::fabs(finiteOr(f.scale.x, 1)), sy = std::fabs(finiteOr(f.scale.y, 1));
    float cs = std::cos(turn), sn = std::sin(turn);
    Vec2 off{p.offset.x * sx, p.offset.y * sy};
    b2Vec2 centre(at.x + off.x * cs - off.y * sn, at.y + off.x * sn + off.y * cs);

    b2PolygonShape polygon;
    b2CircleShape circle;
    b2FixtureDef def;
    def.shape = &polygon;
    switch (p.kind()) {
        case ColliderShape::Kind::Circle:
            circle.m_p = centre;
            circle.m_radius = std::max(kMinExtent, finiteOr(std::fabs(p.radius()) * std::max(sx, sy), 0));
            def.shape = &circle;
            break;
        case ColliderShape::Kind::Polygon:
            if (makePolygon(polygon, f.extra->points, sx, sy, centre, turn)) break;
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
    made.push_back(f.fixture);
    checkMass(*f.body);
    wakeOverlapping(*f.fixture);
}

// Box2D updates a contact only while one of its bodies is awake, so a fixture that appears (built,
// switched on, its object shown, its layer changed) where a body sleeps would never report it: a
// soldier standing still at a laser that switches on. Wake both sides of every overlap it can meet.
void PhysicsWorld::Impl::wakeOverlapping(b2Fixture& f) {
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

void PhysicsWorld::Impl::destroyFixture(FixtureRec& f) {
    if (!f.fixture) return;
    f.body->body->DestroyFixture(f.fixture);  // reports EndContact for its touching pairs
    f.fixture = nullptr;
    checkMass(*f.body);
    dropPairsOf(&f);
}

void PhysicsWorld::Impl::buildCollider(Object& carrier, Collider& c) {
    BodyRec& body = bodyFor(carrier);
    FixtureRec* f = fixturePool.make();
    f->collider = &c;
    f->carrier = &carrier;
    f->carrierHandle = carrier.handle();
    f->body = &body;
    if (&carrier != body.object || c.shape().kind == ColliderShape::Kind::Polygon) {
        f->extra = extraPool.make();
        f->extra->carrierParent = carrier.parent();
        placeIn(body, carrier, f->extra->place, f->extra->turn);
    }
    keepParams(*f);
    f->scale = carrier.transform().lossyScale();
    f->carrierVersion = carrier.transform().version();
    nativeOf(c) = f;
    carrier.physics_ = &body;
    if (wantsFixture(*f)) createFixture(*f);
    body.fixtures.push_back(f);
}

// Free a fixture record; a live collider (resetNative) is queued to be built again next step.
void PhysicsWorld::Impl::dropFixtureRec(FixtureRec& f, bool resetNative) {
    destroyFixture(f);
    dropPairsOf(&f);
    BodyRec& body = *f.body;
    if (resetNative) {
        nativeOf(*f.collider) = nullptr;
        Object& carrier = *f.carrier;
        bool more = false;  // other colliders of the carrier on this body keep its link
        for (const FixtureRec* g : body.fixtures) more = more || (g != &f && g->carrier == &carrier);
        if (!more && carrier.physics_ == &body && body.object != &carrier) carrier.physics_ = nullptr;
        queue(carrier);
    }
    body.fixtures.erase(&f);
    freeFixture(&f);
}

void PhysicsWorld::Impl::keepParams(FixtureRec& f) {
    const ColliderShape s = f.collider->shape();
    f.params = paramsOf(*f.collider, s);
    if (s.kind != ColliderShape::Kind::Polygon) return;
    if (s.points)
        f.extra->points = *s.points;
    else
        f.extra->points.clear();
}

bool PhysicsWorld::Impl::crowded() {
    // Each new fixture meets at most every fixture there is: few new ones cannot pass the budget.
    std::size_t fixtures = static_cast<std::size_t>(b2->GetProxyCount());
    if (made.empty() || made.size() * fixtures <= kMaxNewOverlaps) return false;
    // The pairs Box2D's broad phase would list, given up on past the bound, so the count costs what the
    // bound allows and no more.
    class Counter final : public b2QueryCallback {
    public:
        explicit Counter(std::size_t limit) : limit_(limit) {}
        bool ReportFixture(b2Fixture* g) override {
            if (g != own) ++pairs;
            return pairs <= limit_;
        }
        b2Fixture* own = nullptr;
        std::size_t pairs = 0;

    private:
        std::size_t limit_;
    } counter(kMaxNewOverlaps);
    for (b2Fixture* f : made) {
        counter.own = f;
        b2->QueryAABB(&counter, f->GetAABB(0));
        if (counter.pairs > kMaxNewOverlaps) return true;
    }
    return false;
}

void PhysicsWorld::Impl::deliver() {
    if (begins.empty() && touching.empty()) return;
    // Kept between steps, so reporting makes no allocation (nothing a hook does reaches these two).
    std::vector<Report>& now = delivering;
    now.clear();
    now.swap(begins);
    for (const Report& r : now) {
        if (!deliverable(r)) continue;
        if (r.sensor()) {
            tell(r.a(), r.b(), [](Component& c, Object& o) { c.onTriggerEnter(o); });
            if (deliverable(r)) tell(r.b(), r.a(), [](Component& c, Object& o) { c.onTriggerEnter(o); });
        } else {
            tell(r.a(), r.b(), [](Component& c, Object& o) { c.onCollisionEnter(o); });
            if (deliverable(r)) tell(r.b(), r.a(), [](Component& c, Object& o) { c.onCollisionEnter(o); });
        }
    }
    std::vector<Report>& stays = staying;
    stays.clear();
    for (const Pair& p : touching) stays.push_back(reportOf(*p.a, *p.b, true));
    for (const Report& r : stays) {
        if (!deliverable(r)) continue;
        tell(r.a(), r.b(), [](Component& c, Object& o) { c.onTriggerStay(o); });
        if (deliverable(r)) tell(r.b(), r.a(), [](Component& c, Object& o) { c.onTriggerStay(o); });
    }
}

}  // namespace sidearm
