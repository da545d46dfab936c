#pragma once
// A circle collider; solid or a trigger, on the object's layer. Disable it to switch it off.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// A circle shape.
class CircleCollider final : public Component {
public:
    /// The kind as scene files name it.
    static constexpr const char* kName = "CircleCollider";
    /// Declares its settings, run-time fields and button-bound operations to the registry.
    static void fields(Fields<CircleCollider>& f);

    float radius = 0.5f;   ///< in world units, before the object's scale
    Vec2 offset{};         ///< centre relative to the object
    bool trigger = false;  ///< reports trigger contacts instead of colliding
    float friction = 0.4f; ///< surface friction
    float density = 1;     ///< mass per area for dynamic bodies

private:
    friend class PhysicsWorld;
    void* native_ = nullptr;
};

}  // namespace sidearm
