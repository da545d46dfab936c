// Bodies: built for the objects that need one, freed with them, and their mass kept sane.
#include "engine/PhysicsImpl.hpp"

#include <algorithm>

namespace sidearm {

using namespace physics_bridge;

auto PhysicsWorld::Impl::makeBody(Object& o, Body* comp) -> BodyRec& {
    BodyRec* rec = bodyPool.make();
    rec->object = &o;
    rec->handle = o.handle();
    rec->comp = comp;
    Vec3 p = o.transform().position();
    float angle = angleOf(o);
    b2BodyDef def;
    def.position.Set(p.x, p.y);
    def.angle = angle * kDegToRad;
    def.type = b2_staticBody;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(rec);
    rec->enabled = o.shown() && (!comp || comp->enabled());
    def.enabled = rec->enabled;
    if (comp) {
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
        comp->native_ = rec;
    }
    rec->lastPos = p.xy();
    rec->lastAngle = angle;
    rec->lastRot = o.transform().rotation();
    rec->bodyPos = p.xy();
    rec->bodyAngle = def.angle;
    rec->version = o.transform().version();
    rec->index = static_cast<std::uint32_t>(bodies.size());
    o.ownBody_ = rec;
    o.physics_ = rec;
    bodies.push_back(rec);
    BodyRec& made = *rec;
    checkMass(made);
    markDirty(made);  // a new body is awake
    return made;
}

// Take a body off the step's lists before it is freed.
void PhysicsWorld::Impl::unlist(BodyRec& r) {
    if (r.dirtyAt != kNowhere) dirty[r.dirtyAt] = nullptr;
    if (r.awakeAt != kNowhere) awake[r.awakeAt] = nullptr;
    if (r.massCheck) std::erase(massList, &r);
    r.dirtyAt = r.awakeAt = kNowhere;
}

// Queue an object whose bodies or colliders may need building at the next step.
void PhysicsWorld::Impl::queue(Object& o) {
    if (!o.physicsParts_) return;
    // The same object twice in a row (a Body, then its collider); a freed object's place may be taken
    // by a new one, hence the handle.
    if (!pending.empty() && pending.back().first == &o && pending.back().second == o.handle()) return;
    pending.emplace_back(&o, o.handle());
}

// The object and its descendants: queued for building (shown) and their bodies marked for a look.
void PhysicsWorld::Impl::touchSubtree(Object& top, bool build) {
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
auto PhysicsWorld::Impl::bodyFor(Object& o) -> BodyRec& {
    for (Object* a = &o; a; a = a->parent()) {
        if (Body* b = a->get<Body>()) {
            if (b->native_) return *static_cast<BodyRec*>(b->native_);
            return makeBody(*a, b);
        }
    }
    if (o.ownBody_) return *static_cast<BodyRec*>(o.ownBody_);
    return makeBody(o, nullptr);
}

// objectsAlive: whether the components may be touched (false when the objects may be gone already).
void PhysicsWorld::Impl::dropBody(BodyRec& rec, bool objectsAlive) {
    for (FixtureRec* f : rec.fixtures) {
        dropPairsOf(f);
        if (objectsAlive && detail::alive(f->carrierHandle)) {
            nativeOf(*f->collider) = nullptr;
            if (f->carrier->physics_ == &rec) f->carrier->physics_ = nullptr;
            queue(*f->carrier);
        }
    }
    b2->DestroyBody(rec.body);  // its fixtures and contacts go with it (EndContact for touching ones)
    for (FixtureRec* f : rec.fixtures) dropPairsOf(f);
    if (objectsAlive && detail::alive(rec.handle)) {
        if (rec.comp) rec.comp->native_ = nullptr;
        if (rec.object->physics_ == &rec) rec.object->physics_ = nullptr;
        if (rec.object->ownBody_ == &rec) rec.object->ownBody_ = nullptr;
        queue(*rec.object);
    }
    unlist(rec);
    bodies[rec.index] = nullptr;
    for (FixtureRec* f : rec.fixtures) freeFixture(f);
    bodyPool.free(&rec);
    if (++holes > kHolesKept && holes * 2 > bodies.size()) closeHoles();
}

void PhysicsWorld::Impl::closeHoles() {
    std::erase(bodies, nullptr);
    for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->index = static_cast<std::uint32_t>(i);
    holes = 0;
}

void PhysicsWorld::Impl::buildNew() {
    building.clear();
    building.swap(pending);
    for (auto [o, h] : building) {
        // A hidden one is queued when shown; one without parts was disregarded (a spawn refused).
        if (!detail::alive(h) || !o->live_ || !o->shown() || !o->physicsParts_) continue;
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
void PhysicsWorld::Impl::ensureMass() {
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

}  // namespace sidearm
