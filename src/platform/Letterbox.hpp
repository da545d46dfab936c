#pragma once
// The fixed 1280x720 UI canvas fitted inside a screen of any size, centred with bars where the shapes differ.
#include "host/Math.hpp"

namespace sidearm {

/// Maps between canvas units and screen pixels (both with the origin bottom left, y up).
class Letterbox final {
public:
    /// The fit for a screen of this size in pixels.
    explicit Letterbox(Vec2 screen);
    /// Screen pixels per canvas unit.
    float scale() const { return scale_; }
    /// A canvas point in screen pixels.
    Vec2 toScreen(Vec2 canvas) const { return {origin_.x + canvas.x * scale_, origin_.y + canvas.y * scale_}; }
    /// A screen pixel in canvas units (may lie outside the canvas, on a bar).
    Vec2 toCanvas(Vec2 screen) const { return {(screen.x - origin_.x) / scale_, (screen.y - origin_.y) / scale_}; }

private:
    float scale_;
    Vec2 origin_;
};

}  // namespace sidearm
