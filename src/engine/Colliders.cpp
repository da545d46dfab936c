/*
 * Declares the settings of the three collider kinds, each adding its own shape field before the
 * ones they share, and builds a box outline with two cut corners.
 */
#include <algorithm>

#include "host/BoxCollider.hpp"
#include "host/CircleCollider.hpp"
#include "host/PolygonCollider.hpp"

namespace sidearm {

void BoxCollider::fields(Fields<BoxCollider>& f) {
    f.setting("size", &BoxCollider::size);
    sharedFields(f);
}

void CircleCollider::fields(Fields<CircleCollider>& f) {
    f.setting("radius", &CircleCollider::radius);
    sharedFields(f);
}

void PolygonCollider::fields(Fields<PolygonCollider>& f) {
    f.setting("points", &PolygonCollider::points);
    sharedFields(f);
}

void PolygonCollider::setChamferedBox(Vec2 size, float chamfer) {
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    float c = std::clamp(chamfer, 0.0f, std::min(hx, hy));
    // Only the corners at -hy are cut. A 2 by 1 box with chamfer 0.8 clamps c to 0.5, so the
    // outline starts (-0.5, -0.5), (0.5, -0.5), (1, 0).
    points = {{-hx + c, -hy}, {hx - c, -hy}, {hx, -hy + c}, {hx, hy}, {-hx, hy}, {-hx, -hy + c}};
}

}  // namespace sidearm
