#pragma once
// The base of every collider shape: the settings all shapes share and the shape the physics bridge builds.
#include <vector>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// What a collider is, in the object's frame before its scale; the physics bridge builds one fixture of it.
struct ColliderShape {
    /// The kinds of shape the bridge knows; a new collider class adds one here and one case in the bridge.
    enum class Kind { Box, Circle, Polygon };
    Kind kind = Kind::Box;                      ///< which of the fields below count
    Vec2 size{};                                ///< Box: width and height
    float radius = 0;                           ///< Circle: radius
    const std::vector<Vec2>* points = nullptr;  ///< Polygon: the corners
};

/// A collider: solid or a trigger, on the object's layer. Disable it to switch it off.
class Collider : public Component {
public:
    Vec2 offset{};          ///< centre relative to the object
    bool trigger = false;   ///< reports trigger contacts instead of colliding
    float friction = 0.4f;  ///< surface friction
    float density = 1;      ///< mass per area for dynamic bodies

    /// The shape as it stands now.
    virtual ColliderShape shape() const = 0;

protected:
    /// Declares the shared settings after a shape's own ones.
    template <class T>
    static void sharedFields(Fields<T>& f) {
        f.setting("offset", static_cast<Vec2 T::*>(&Collider::offset))
            .setting("trigger", static_cast<bool T::*>(&Collider::trigger))
            .setting("friction", static_cast<float T::*>(&Collider::friction))
            .setting("density", static_cast<float T::*>(&Collider::density));
    }

private:
    friend class PhysicsWorld;
    void* native_ = nullptr;  // the physics bridge's fixture record; null until built
};

}  // namespace sidearm
