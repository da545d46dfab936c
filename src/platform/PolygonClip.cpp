#include "platform/PolygonClip.hpp"

#include <cmath>
#include <utility>

namespace sidearm {

bool PolygonClip::within(const Vec2* pts, std::uint32_t count, Vec2 min, Vec2 max) {
    for (std::uint32_t i = 0; i < count; ++i)
        if (!(pts[i].x >= min.x && pts[i].x <= max.x && pts[i].y >= min.y && pts[i].y <= max.y)) return false;
    return true;
}

bool PolygonClip::finite(const Vec2* pts, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i)
        if (!std::isfinite(pts[i].x) || !std::isfinite(pts[i].y)) return false;
    return true;
}

void PolygonClip::cut(std::vector<Point>& poly, int axis, double edge, bool above) {
    // In double, so that a corner a float's whole range away still gives a sound crossing; the cut corner
    // is put on the edge itself, as a + t (b - a) from a corner far beyond it would lose the edge's place
    // in the rounding of that corner's own size.
    const auto inside = [&](const Point& p) { return above ? p[axis] - edge : edge - p[axis]; };
    scratch_.clear();
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Point& a = poly[i];
        const Point& b = poly[(i + 1) % poly.size()];
        const double da = inside(a), db = inside(b);
        if (da >= 0) scratch_.push_back(a);
        if ((da >= 0) != (db >= 0)) {
            const double t = da / (da - db);
            Point cut;
            for (std::size_t k = 0; k < cut.size(); ++k) cut[k] = a[k] + t * (b[k] - a[k]);
            cut[static_cast<std::size_t>(axis)] = edge;
            scratch_.push_back(cut);
        }
    }
    std::swap(poly, scratch_);
}

void PolygonClip::toBox(const Vec2* pts, const Vec2* uvs, std::uint32_t count, Vec2 min, Vec2 max, std::vector<Point>& poly) {
    poly.clear();
    for (std::uint32_t i = 0; i < count; ++i) poly.push_back({pts[i].x, pts[i].y, uvs ? uvs[i].x : 0.0, uvs ? uvs[i].y : 0.0});
    cut(poly, 0, min.x, true);
    cut(poly, 0, max.x, false);
    cut(poly, 1, min.y, true);
    cut(poly, 1, max.y, false);
}

}  // namespace sidearm
