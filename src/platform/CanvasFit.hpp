#pragma once
// The UI canvas a screen of any size gives: 720 UI units high and as wide as the window's shape
// makes it, or 1280 wide and taller on a narrower (portrait) screen, so the 1280x720 the scenes are
// laid out for always fits and the edges of the canvas are the edges of the window. No bars.
#include "host/Math.hpp"
#include "host/UIRect.hpp"

namespace sidearm {

/// Pixels a notch or rounded corner covers on each side of a screen.
struct ScreenInsets {
    float left = 0, bottom = 0, right = 0, top = 0;
};

/// Maps between UI units and screen pixels (both with the origin bottom left, y up).
class CanvasFit final {
public:
    /// The fit for a screen of this size in pixels, with this much of each edge unsafe.
    explicit CanvasFit(Vec2 screen, ScreenInsets unsafe = {});
    /// Screen pixels per UI unit.
    float scale() const { return scale_; }
    /// The canvas and its safe area, in UI units.
    const UIRect::Canvas& canvas() const { return canvas_; }
    /// A canvas point in screen pixels.
    Vec2 toScreen(Vec2 canvas) const { return canvas * scale_; }
    /// A screen pixel in UI units.
    Vec2 toCanvas(Vec2 screen) const { return screen * (1 / scale_); }

private:
    float scale_;
    UIRect::Canvas canvas_;
};

}  // namespace sidearm
