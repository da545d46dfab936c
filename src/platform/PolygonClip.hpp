#pragma once
// Cuts convex polygons, with their texture coordinates, to a box: how a painter keeps the numbers it
// converts to pixels within what an int and a renderer hold, whatever a scene's floats were.
#include <array>
#include <cstdint>
#include <vector>

#include "host/Math.hpp"

namespace sidearm {

/// Sutherland-Hodgman clipping in double, for screen corners and their places in a picture.
class PolygonClip final {
public:
    /// A corner: x and y on the screen, u and v in the picture.
    using Point = std::array<double, 4>;

    /// Whether every point lies within the box from min to max (a NaN does not).
    static bool within(const Vec2* pts, std::uint32_t count, Vec2 min, Vec2 max);
    /// Whether every coordinate is a finite number.
    static bool finite(const Vec2* pts, std::uint32_t count);

    /// Cut poly to where coordinate axis (0 x, 1 y, 2 u, 3 v) is at least (above) or at most edge; a
    /// convex polygon stays convex, and the new corners lie on the edge exactly.
    void cut(std::vector<Point>& poly, int axis, double edge, bool above);
    /// The polygon of pts (with uvs, when not null) cut to the box from min to max, into poly.
    void toBox(const Vec2* pts, const Vec2* uvs, std::uint32_t count, Vec2 min, Vec2 max, std::vector<Point>& poly);

private:
    std::vector<Point> scratch_;
};

}  // namespace sidearm
