#pragma once
// A circle collider; solid or a trigger, on the object's layer. Disable it to switch it off.
#include "host/Collider.hpp"

namespace sidearm {

/// A circle shape.
class CircleCollider final : public Collider {
public:
    /// The kind as scene files name it.
    static constexpr const char* kName = "CircleCollider";
    /// Declares its settings, run-time fields and button-bound operations to the registry.
    static void fields(Fields<CircleCollider>& f);

    float radius = 0.5f;  ///< in world units, before the object's scale

    /// A circle of radius.
    ColliderShape shape() const override { return {.kind = ColliderShape::Kind::Circle, .radius = radius}; }
};

}  // namespace sidearm
