#pragma once
// The bridge to Box2D: builds bodies and fixtures for Body/BoxCollider/CircleCollider components,
// keeps them and the transforms in step, steps the world and reports contacts to components.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "host/Physics.hpp"

namespace sidearm {

class World;
class Object;
class Body;
class CollisionMatrix;
class Component;

/// One physics world per World; rebuilt at every scene load.
class PhysicsWorld final : public Physics {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    bool overlapCircle(Vec2 center, float radius, std::uint32_t layerMask, const Object* ignore = nullptr) override;
    Vec2 gravity() const override;
    int layerNamed(std::string_view name) const override;
    /// Which layers meet which (the World gives it the content's matrix before any scene).
    void setMatrix(const CollisionMatrix& m);
    /// Set the scene's gravity.
    void setGravity(Vec2 g);
    /// Drop every body (the scene is being replaced).
    void reset();
    /// One step of dt seconds: bring bodies up to date with objects (new, moved, shown, hidden, enabled,
    /// disabled), step Box2D, move the objects of dynamic and kinematic bodies, then report the step's
    /// contacts: trigger and collision begins first, then a persists report for every touching trigger pair.
    void step(float dt);
    /// A body or collider c was added to o: it is built at the next step once o is shown.
    void componentAdded(Object& o, Component& c);
    /// o was shown or re-parented: bodies and colliders of it and its descendants are built or updated.
    void objectShown(Object& o);
    /// o was hidden: the bodies of it and its descendants are switched off at the next step.
    void objectHidden(Object& o);
    /// An object whose colliders ride on this body (Object's link) was moved.
    void objectMoved(void* body);
    /// A Body or collider was enabled or disabled.
    void componentSwitched(Component& c);
    /// Forget an object's bodies before it is deleted (the World calls it at the end of a frame).
    void objectRemoved(Object& o);
    /// Forget the bodies and colliders of o and its descendants, made but never to be built (a spawn
    /// refused): they no longer count, and no step builds them.
    void disregard(Object& o);

    /// Body components in the scene (built or not), as kMaxBodies counts them.
    std::size_t bodyCount() const;
    /// Collider components in the scene (built or not), as kMaxFixtures counts them.
    std::size_t colliderCount() const;
    /// Whether the scene holds more bodies or colliders than one scene may.
    bool pastCaps() const;
    /// The caps a live scene is held to: kMaxBodies and kMaxFixtures unless set otherwise (a benchmark
    /// that measures a scene past them; scene files are checked against the constants all the same).
    void setCaps(std::size_t bodies, std::size_t colliders);
    /// The body cap in force.
    std::size_t bodyCap() const;
    /// The collider cap in force.
    std::size_t colliderCap() const;
    /// Box2D's contacts now (pairs whose boxes overlap, touching or not).
    std::size_t contactCount() const;
    /// Whether the physics stopped for good: a step met more than it may do (the World was told why).
    bool stopped() const;

    /// Body velocity, for Body::velocity().
    Vec2 velocityOf(const Body& b) const;
    /// For Body::setVelocity().
    void setVelocityOf(Body& b, Vec2 v);
    /// For Body::addForce().
    void addForceTo(Body& b, Vec2 f);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sidearm
