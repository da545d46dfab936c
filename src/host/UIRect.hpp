#pragma once
// The rectangle of a UI element: on the screen-space canvas, or hung in the world under a world
// object (a health bar over a figure). Its scale is the object's local scale.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Places a UI element: anchored to a point of its parent rectangle (or the canvas's safe area), offset
/// in UI units; or, marked world, centred on its object in the world.
class UIRect final : public Component {
public:
    /// The kind as scene files name it.
    static constexpr const char* kName = "UIRect";
    /// Declares its settings, run-time fields and button-bound operations to the registry.
    static void fields(Fields<UIRect>& f);

    /// The canvas's size in UI units on a 16:9 screen, and its least size on any: a wider window
    /// widens it (height 720), a narrower or portrait one heightens it (width 1280).
    static constexpr float kCanvasWidth = 1280, kCanvasHeight = 720;
    /// World units per UI unit for an element in the world: a 25 x 100 rectangle under an object
    /// scaled 2.1 across is 1.6 units wide (over a 2-unit figure) before its own scale.
    static constexpr float kWorldUnit = 0.03f;

    Vec2 anchor{0.5f, 0.5f};  ///< point of the parent rectangle, 0..1 each, from bottom left
    Vec2 position{};          ///< offset from the anchor, UI units, y up
    Vec2 size{100, 100};      ///< width and height, UI units
    Vec2 pivot{0.5f, 0.5f};   ///< the point of this rectangle placed at anchor + position
    bool stretch = false;     ///< cover the whole parent rectangle (or the safe area); anchor, position and size unused
    bool world = false;       ///< hang in the world: the pivot at the object's world position, drawn in the world

    /// The rectangle's bottom-left corner and size, scales applied: in UI units on the canvas, or in
    /// world units for an element in the world.
    struct Box {
        Vec2 min, size;
        /// Whether a point lies inside.
        bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
    };
    /// What a screen gives the UI: the canvas's size in UI units and the part of it that no notch or
    /// rounded corner covers, where rectangles without a parent rectangle anchor.
    struct Canvas {
        Vec2 size{kCanvasWidth, kCanvasHeight};           ///< the whole canvas
        Box safe{{0, 0}, {kCanvasWidth, kCanvasHeight}};  ///< the safe area within it
    };
    /// Where the element lies.
    Box box() const;
    /// Whether it is drawn in the world: it, or the rectangle its chain of rectangles hangs from, is marked world.
    bool inWorld() const;
};

}  // namespace sidearm
