#include "platform/Letterbox.hpp"

#include <algorithm>

#include "host/UIRect.hpp"

namespace sidearm {

Letterbox::Letterbox(Vec2 screen) {
    // A zero-sized (minimised) window must not give a zero scale: toCanvas divides by it.
    const float w = std::max(screen.x, 1.f), h = std::max(screen.y, 1.f);
    scale_ = std::min(w / UIRect::kCanvasWidth, h / UIRect::kCanvasHeight);
    origin_ = {(w - UIRect::kCanvasWidth * scale_) / 2, (h - UIRect::kCanvasHeight * scale_) / 2};
}

}  // namespace sidearm
