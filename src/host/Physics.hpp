#pragma once
// World queries of the 2D physics; bodies and colliders are components (Body and the Collider kinds).
#include <cstdint>
#include <string_view>

#include "host/Math.hpp"

namespace sidearm {

class Object;

/// The physics world of the active scene.
class Physics {
public:
    virtual ~Physics() = default;
    /// Whether any enabled collider on one of the layers in layerMask (bit n = layer n) overlaps the circle;
    /// colliders on ignore's own body (a figure testing for the ground under it) do not count.
    virtual bool overlapCircle(Vec2 center, float radius, std::uint32_t layerMask, const Object* ignore = nullptr) = 0;
    /// The number of a layer named in the game's collision matrix (content/layers.json), or -1; for
    /// layer masks (1u << n) and Object::setLayer.
    virtual int layerNamed(std::string_view name) const = 0;
    /// Gravity of the active scene, world units per second squared.
    virtual Vec2 gravity() const = 0;
    /// The physics step, 0.02 s.
    static constexpr float kStep = 0.02f;
};

}  // namespace sidearm
