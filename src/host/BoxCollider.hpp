#pragma once
// A box collider; solid or a trigger, on the object's layer. Disable it to switch it off.
#include "host/Collider.hpp"

namespace sidearm {

/// An axis-aligned (in the object's frame) box shape.
class BoxCollider final : public Collider {
public:
    /// The kind as scene files name it.
    static constexpr const char* kName = "BoxCollider";
    /// Declares its settings, run-time fields and button-bound operations to the registry.
    static void fields(Fields<BoxCollider>& f);

    Vec2 size{1, 1};  ///< width and height in world units, before the object's scale

    /// A box of size.
    ColliderShape shape() const override { return {.kind = ColliderShape::Kind::Box, .size = size}; }
};

}  // namespace sidearm
