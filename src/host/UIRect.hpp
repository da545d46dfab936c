#pragma once
// The rectangle of a UI element on the screen-space canvas; its scale is the object's local scale.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Places a UI element: anchored to a point of its parent rectangle (or the canvas), offset in canvas pixels.
class UIRect final : public Component {
public:
    /// The kind as scene files name it.
    static constexpr const char* kName = "UIRect";
    /// Declares its settings, run-time fields and button-bound operations to the registry.
    static void fields(Fields<UIRect>& f);

    /// The canvas's fixed logical resolution; it is letterboxed to any window.
    static constexpr float kCanvasWidth = 1280, kCanvasHeight = 720;

    Vec2 anchor{0.5f, 0.5f};  ///< point of the parent rectangle, 0..1 each, from bottom left
    Vec2 position{};          ///< offset from the anchor, canvas pixels, y up
    Vec2 size{100, 100};      ///< width and height, canvas pixels
    Vec2 pivot{0.5f, 0.5f};   ///< the point of this rectangle placed at anchor + position

    /// The rectangle's bottom-left corner and size on the canvas, scales applied.
    struct Box {
        Vec2 min, size;
        /// Whether a canvas point lies inside.
        bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
    };
    /// Where the element lies on the canvas.
    Box box() const;
};

}  // namespace sidearm
