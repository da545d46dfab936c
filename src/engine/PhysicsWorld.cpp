/*
 * Drives a physics step and answers the calls made between steps, over the records kept in Impl.
 * step() brings Box2D up to date, builds what is queued, tests the budgets, runs Box2D, moves the
 * objects and then delivers the contacts. Calls between steps mostly do little: they count parts,
 * queue an object or mark a body dirty, and the next step does the work. Components and objects
 * hold raw links to their records, so dropping records and clearing links have to go together.
 * Once a step sets stopped, later steps return at once until reset() clears it.
 */
#include "engine/PhysicsWorld.hpp"

#include <string>
#include <vector>

#include "engine/PhysicsImpl.hpp"
#include "engine/PhysicsLimits.hpp"
#include "engine/World.hpp"
#include "host/Log.hpp"

namespace sidearm {

using namespace physics_bridge;

// Box2D calls ReportFixture() for fixtures whose broad phase boxes meet the queried box; true
// means go on to the next, false ends the query. The switches and the layer are tested before the
// exact shape test, which costs the most.
class PhysicsWorld::Impl::CircleQuery final : public b2QueryCallback {
public:
    CircleQuery(b2Vec2 c, float r, std::uint32_t mask, const Object* ignore) : mask_(mask), ignore_(ignore) {
        circle_.m_p = c;
        circle_.m_radius = r;
    }
    bool ReportFixture(b2Fixture* f) override {
        const FixtureRec* rec = recOf(f);
        if (!rec || !f->GetBody()->IsEnabled()) return true;
        // The handle is tested before collider and carrier are followed, since the record can
        // outlive both.
        if (!detail::alive(rec->carrierHandle)) return true;
        // Read the switches now: a collider turned off this frame must not be found.
        if (!rec->collider->enabled() || !rec->carrier->shown()) return true;
        if (!bodyOn(rec->body->comp, rec->body->handle)) return true;
        // The comparison is with the body's object, not the carrier, so colliders on child objects
        // that ride on the ignored body are passed over too.
        if (ignore_ && rec->body->object == ignore_) return true;
        int layer = rec->carrier->layer();
        // The range test must come before the shift, which is undefined for a negative count or
        // one past 31. A mask of 5 finds layers 0 and 2.
        if (layer < 0 || layer > 31 || !(mask_ & (1u << layer))) return true;
        b2Transform id;
        id.SetIdentity();
        // The circle is already in world coordinates and takes the identity transform; the
        // fixture's shape is local to its body and takes the body's.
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

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}

PhysicsWorld::~PhysicsWorld() {
    // The components may be gone by now; only Box2D is freed.
    impl_->b2->SetContactListener(nullptr);
}

bool PhysicsWorld::overlapCircle(Vec2 center, float radius, std::uint32_t layerMask, const Object* ignore) {
    // A radius of 0 is let through and asks about a single point; a negative one would turn the
    // box below inside out.
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(radius) || radius < 0) return false;
    if (layerMask == 0) return false;
    Impl::CircleQuery q(b2Vec2(center.x, center.y), radius, layerMask, ignore);
    b2AABB box;
    // The box only picks candidates: a circle of radius 0.5 at (3, 1) asks for (2.5, 0.5) to (3.5,
    // 1.5), whose corners lie outside the circle. ReportFixture() decides.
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

// Links are cleared before freeRecords() runs: a live component left with its link would make
// componentSwitched() follow a freed record.
void PhysicsWorld::reset() {
    Impl& m = *impl_;
    // Objects still alive may be built again in a later scene; let go of their components' links.
    for (Impl::BodyRec* r : m.bodies) {
        if (!r) continue;
        for (Impl::FixtureRec* f : r->fixtures) {
            if (!detail::alive(f->carrierHandle)) continue;
            Impl::nativeOf(*f->collider) = nullptr;
            f->carrier->physics_ = nullptr;
            m.queue(*f->carrier);
        }
        // Tested apart from the carriers above, since a collider may sit on another object than
        // its body's. A body can also have no Body component, hence the test of comp.
        if (!detail::alive(r->handle)) continue;
        if (r->comp) r->comp->native_ = nullptr;
        r->object->physics_ = nullptr;
        r->object->ownBody_ = nullptr;
        m.queue(*r->object);
    }
    // These lists hold plain record pointers, so they are emptied before the records go.
    m.dirty.clear();
    m.awake.clear();
    m.massList.clear();
    m.moving.clear();
    m.b2->SetContactListener(nullptr);
    m.touching.clear();
    m.overBudget = m.stopped = false;
    m.made.clear();
    m.begins.clear();
    m.freeRecords();
    m.holes = 0;
    m.makeWorld();
}

// A step that ends early, by the caps, the crowding or the contact budget, moves no objects and
// delivers no contacts.
void PhysicsWorld::step(float dt) {
    Impl& m = *impl_;
    using Phase = World::Phase;
    if (m.stopped) return;
    // Spawns past the caps are refused; this holds the bodies and colliders made any other way.
    if (pastCaps()) {
        m.stopped = true;
        m.world.fail("scene " + Log::printable(m.world.activeSceneName()) + " holds " + std::to_string(m.bodyParts) +
                     " bodies and " + std::to_string(m.colliderParts) + " colliders, past the " + std::to_string(m.maxBodies) +
                     " bodies and " + std::to_string(m.maxColliders) + " colliders one scene may hold; the physics stops");
        return;
    }
    m.syncAll();
    m.buildNew();
    m.ensureMass();
    const bool crowded = m.crowded();
    m.made.clear();
    if (crowded) {
        // Box2D's broad phase would list every pair of the crowd before any budget could stop it.
        m.stopped = true;
        m.world.fail("scene " + Log::printable(m.world.activeSceneName()) + ": the colliders built in one step overlap " +
                     std::to_string(kMaxNewOverlaps) + " times or more (" + std::to_string(m.bodyParts) + " bodies, " +
                     std::to_string(m.colliderParts) + " colliders): too many bodies overlap; the physics stops");
        return;
    }
    m.world.lap(Phase::PhysicsSync);
    m.begins.clear();  // begins outside a step (none are expected) are not reported
    m.b2->Step(dt, kVelocityIterations, kPositionIterations);
    m.world.lap(Phase::PhysicsStep);
    if (m.overBudget) {
        // The step went on with the contacts it had, but the next would cost as much again: the scene
        // asks more than a frame can do. Its state is kept for the outputs; nothing is reported.
        m.stopped = true;
        m.begins.clear();
        m.world.fail("scene " + Log::printable(m.world.activeSceneName()) + ": a physics step met more than " +
                     std::to_string(kMaxContacts) + " contacts (" + std::to_string(m.bodyParts) + " bodies, " +
                     std::to_string(m.colliderParts) + " colliders): too many bodies overlap; the physics stops");
        return;
    }
    // Objects are moved before contacts are delivered, so a component told of a contact finds them
    // where the step left them.
    m.writeBack();
    m.world.lap(Phase::WriteBack);
    m.deliver();
    m.world.lap(Phase::Contacts);
}

// Parts count from the moment they are added, not when built, so pastCaps() can judge a spawn
// before a step has built any of it.
void PhysicsWorld::componentAdded(Object& o, Component& c) {
    if (c.isBody()) ++impl_->bodyParts;
    if (c.isCollider()) ++impl_->colliderParts;
    impl_->queue(o);
}

void PhysicsWorld::disregard(Object& top) {
    std::vector<Object*> all{&top};
    // The list grows while it is walked, so it is read by index; o refers to the object itself and
    // stays valid when the vector moves.
    for (std::size_t i = 0; i < all.size(); ++i) {
        Object& o = *all[i];
        for (auto& comp : o.components()) {
            if (!comp->physical_) continue;
            // Clearing the flag makes each part leave the counts once: objectRemoved() subtracts
            // only parts that still have it set.
            comp->physical_ = false;
            --o.physicsParts_;
            if (comp->isBody()) --impl_->bodyParts;
            if (comp->isCollider()) --impl_->colliderParts;
        }
        all.insert(all.end(), o.children().begin(), o.children().end());
    }
}

std::size_t PhysicsWorld::bodyCount() const { return impl_->bodyParts; }

std::size_t PhysicsWorld::colliderCount() const { return impl_->colliderParts; }

// Reaching a cap is allowed: with a cap of 8,000, body 8,000 passes and body 8,001 does not.
bool PhysicsWorld::pastCaps() const { return impl_->bodyParts > impl_->maxBodies || impl_->colliderParts > impl_->maxColliders; }

void PhysicsWorld::setCaps(std::size_t bodies, std::size_t colliders) {
    impl_->maxBodies = bodies;
    impl_->maxColliders = colliders;
}

std::size_t PhysicsWorld::bodyCap() const { return impl_->maxBodies; }

std::size_t PhysicsWorld::colliderCap() const { return impl_->maxColliders; }

std::size_t PhysicsWorld::contactCount() const { return static_cast<std::size_t>(impl_->b2->GetContactCount()); }

bool PhysicsWorld::stopped() const { return impl_->stopped; }

void PhysicsWorld::objectShown(Object& o) { impl_->touchSubtree(o, true); }

void PhysicsWorld::objectHidden(Object& o) { impl_->touchSubtree(o, false); }

// The pointer must be a live BodyRec, since the cast cannot check it.
void PhysicsWorld::objectMoved(void* body) { impl_->markDirty(*static_cast<Impl::BodyRec*>(body)); }

void PhysicsWorld::componentSwitched(Component& c) {
    if (c.isBody()) {
        auto& b = static_cast<Body&>(c);
        if (b.native_) impl_->markDirty(*static_cast<Impl::BodyRec*>(b.native_));
    } else if (c.isCollider()) {
        auto& k = static_cast<Collider&>(c);
        // A collider marks its body, because syncBody() looks at fixtures through the body that
        // holds them.
        if (k.native_) impl_->markDirty(*static_cast<Impl::FixtureRec*>(k.native_)->body);
    }
}

void PhysicsWorld::objectRemoved(Object& o) {
    Impl& m = *impl_;
    for (auto& comp : o.components()) {
        if (comp->physical_) {
            if (comp->isBody()) --m.bodyParts;
            if (comp->isCollider()) --m.colliderParts;
        }
        if (!comp->isCollider()) continue;
        auto* c = static_cast<Collider*>(comp.get());
        if (!c->native_) continue;
        auto* f = static_cast<Impl::FixtureRec*>(c->native_);
        // Only colliders riding on another object's body are dropped one by one; those on o's own
        // body are left to dropBody() below.
        if (f->body->object != &o) m.dropFixtureRec(*f, true);
    }
    if (o.ownBody_) m.dropBody(*static_cast<Impl::BodyRec*>(o.ownBody_), true);
}

// Until the body is built the component holds the velocity; afterwards Box2D's value is the one
// that counts. The two setters below choose in the same way.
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
    // Marking the body puts it in the next sync, and so among those writeBack() looks at after the
    // step.
    impl_->markDirty(*r);
}

void PhysicsWorld::addForceTo(Body& b, Vec2 f) {
    if (!b.native_) {
        // Forces given before the body exists add up: (1, 0) and then (0, 2) leave (1, 2) waiting.
        b.force_ = b.force_ + f;
        return;
    }
    auto* r = static_cast<Impl::BodyRec*>(b.native_);
    r->body->ApplyForceToCenter(b2Vec2(f.x, f.y), true);  // wakes it
    impl_->markDirty(*r);
}

}  // namespace sidearm
