#include "host/Body.hpp"

#include "engine/PhysicsWorld.hpp"
#include "engine/World.hpp"

namespace sidearm {

void Body::fields(Fields<Body>& f) {
    f.setting("type", &Body::type)
        .setting("gravityScale", &Body::gravityScale)
        .setting("fixedRotation", &Body::fixedRotation)
        .setting("linearDamping", &Body::linearDamping)
        .setting("bullet", &Body::bullet);
}

// The bridge keeps the value on the component until the body is built, so these work from onCreate on.
Vec2 Body::velocity() const { return static_cast<World&>(host()).physicsWorld().velocityOf(*this); }

void Body::setVelocity(Vec2 v) { static_cast<World&>(host()).physicsWorld().setVelocityOf(*this, v); }

void Body::addForce(Vec2 f) { static_cast<World&>(host()).physicsWorld().addForceTo(*this, f); }

}  // namespace sidearm
