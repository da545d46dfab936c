#pragma once
// A box collider; solid or a trigger, on the object's layer. Disable it to switch it off.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// An axis-aligned (in the object's frame) box shape.
class BoxCollider final : public Component {
public:
    /// The kind as scene files name it.
    static constexpr const char* kName = "BoxCollider";
    /// Declares its settings, run-time fields and button-bound operations to the registry.
    static void fields(Fields<BoxCollider>& f);

    Vec2 size{1, 1};       ///< width and height in world units, before the object's scale
    Vec2 offset{};         ///< centre relative to the object
    bool trigger = false;  ///< reports trigger contacts instead of colliding
    float friction = 0.4f; ///< surface friction
    float density = 1;     ///< mass per area for dynamic bodies

private:
    friend class PhysicsWorld;
    void* native_ = nullptr;
};

}  // namespace sidearm
