// Before a step, the bodies that may have changed are brought up to date with their objects; after it, the
// objects of the bodies Box2D moved are moved.
#include "engine/PhysicsImpl.hpp"

#include <algorithm>
#include <iterator>

namespace sidearm {

using namespace physics_bridge;

// Each setting is compared, as Box2D would take it, with what Box2D holds: only the bridge sets them.
void PhysicsWorld::Impl::applySettings(BodyRec& r) {
    const Body& c = *r.comp;
    b2Body& b = *r.body;
    if (const b2BodyType type = bodyTypeOf(c.type); type != b.GetType()) {
        b.SetType(type);
        checkMass(r);
    }
    if (const float g = finiteOr(c.gravityScale, 1); g != b.GetGravityScale()) b.SetGravityScale(g);
    if (c.fixedRotation != b.IsFixedRotation()) {
        b.SetFixedRotation(c.fixedRotation);
        checkMass(r);
    }
    if (const float d = std::max(0.0f, finiteOr(c.linearDamping, 0)); d != b.GetLinearDamping()) b.SetLinearDamping(d);
    if (c.bullet != b.IsBullet()) b.SetBullet(c.bullet);
}

void PhysicsWorld::Impl::syncBody(BodyRec& r) {
    Object& o = *r.object;
    bool want = o.shown() && (!r.comp || r.comp->enabled());
    if (want != r.enabled) {
        r.enabled = want;
        r.body->SetEnabled(want);
        for (FixtureRec* f : r.fixtures) {
            if (!want)
                dropPairsOf(f);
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
        bool rebuild = !sameParams(*f.collider, f.params, f.points());
        if (&o != f.carrier && f.carrier->parent() != f.extra->carrierParent) {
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
                const FixtureExtra& x = *f.extra;
                rebuild = rebuild || std::fabs(at.x - x.place.x) > 1e-3f || std::fabs(at.y - x.place.y) > 1e-3f ||
                          angleMoved(turn * kRadToDeg, x.turn * kRadToDeg);
            }
        }
        if (rebuild) {
            destroyFixture(f);
            keepParams(f);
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
void PhysicsWorld::Impl::syncAll() {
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
                if (!r->fixtures.empty()) __builtin_prefetch(r->fixtures.front());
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

// Move the objects of the bodies Box2D moved, in the order built. Only a body awake during the step
// can have moved: one the sync looked at (awake after the last step, or marked since: moved, switched,
// woken by a velocity, a force or a new fixture), one built since, one whose contact began or ended in
// the step (Box2D wakes both sides), or one touching any of these, which the step's islands may have
// woken. A body that is asleep now and was not awake after the last step cannot have moved. Those
// awake are listed for the next sync.
void PhysicsWorld::Impl::writeBack() {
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
            r.awakeAt = static_cast<std::uint32_t>(awake.size());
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

}  // namespace sidearm
