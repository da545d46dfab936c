#pragma once
// A convex polygon collider (up to 8 corners), e.g. a box with cut-off bottom corners that slides over
// the seams between ground pieces. Solid or a trigger, on the object's layer.
#include <vector>

#include "host/Collider.hpp"

namespace sidearm {

/// A convex polygon shape; its corners are taken as a convex hull, so their order does not matter.
class PolygonCollider final : public Collider {
public:
    /// The kind as scene files name it.
    static constexpr const char* kName = "PolygonCollider";
    /// Declares its settings, run-time fields and button-bound operations to the registry.
    static void fields(Fields<PolygonCollider>& f);

    /// Corners in world units relative to the centre, before the object's scale: 3 to 8 of them. Fewer,
    /// or corners without an area, give a tiny box instead.
    std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

    /// A box of size whose two bottom corners are cut off, chamfer along each side.
    void setChamferedBox(Vec2 size, float chamfer);

    /// The polygon of points.
    ColliderShape shape() const override { return {.kind = ColliderShape::Kind::Polygon, .points = &points}; }
};

}  // namespace sidearm
