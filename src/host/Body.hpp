#pragma once
// A 2D physics body on an object; its colliders (BoxCollider, CircleCollider, PolygonCollider) sit on the
// same object or on children without a body of their own.
#include <array>
#include <string>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// How a body moves: not at all, only as set, or under forces and contacts.
enum class BodyType { Static, Kinematic, Dynamic };
/// The names scene files give BodyType, in enum order.
constexpr std::array<const char*, 3> choiceNames(BodyType) { return {"static", "kinematic", "dynamic"}; }

/// Static, kinematic or dynamic rigid body; the engine keeps it and the transform in step both ways.
class Body final : public Component {
public:
    /// The kind as scene files name it.
    static constexpr const char* kName = "Body";
    /// Declares its settings, run-time fields and button-bound operations to the registry.
    static void fields(Fields<Body>& f);

    BodyType type = BodyType::Dynamic;  ///< "static", "kinematic" or "dynamic"
    float gravityScale = 1;             ///< multiplies the scene's gravity
    bool fixedRotation = true;          ///< no spinning from contacts
    float linearDamping = 0;            ///< slows the body over time
    bool bullet = false;                ///< continuous collision for fast movers

    /// Velocity in world units per second.
    Vec2 velocity() const;
    /// Set the velocity.
    void setVelocity(Vec2 v);
    /// Add a force for the next physics step.
    void addForce(Vec2 f);

private:
    friend class PhysicsWorld;
    void* native_ = nullptr;  // the physics bridge's body; null until the bridge has built it
    Vec2 velocity_{};         // kept for the bridge until the body exists
    Vec2 force_{};
};

}  // namespace sidearm
