#include "platform/CanvasFit.hpp"

#include <algorithm>

namespace sidearm {

CanvasFit::CanvasFit(Vec2 screen, ScreenInsets unsafe) {
    // A zero-sized (minimised) window must not give a zero scale: toCanvas divides by it.
    const float w = std::max(screen.x, 1.f), h = std::max(screen.y, 1.f);
    scale_ = std::min(w / UIRect::kCanvasWidth, h / UIRect::kCanvasHeight);
    canvas_.size = {w / scale_, h / scale_};
    // Insets larger than the screen leave an empty safe area at the middle, never a negative one.
    const float left = std::clamp(unsafe.left, 0.f, w) / scale_, right = std::clamp(unsafe.right, 0.f, w) / scale_;
    const float bottom = std::clamp(unsafe.bottom, 0.f, h) / scale_, top = std::clamp(unsafe.top, 0.f, h) / scale_;
    const float safeW = std::max(0.f, canvas_.size.x - left - right), safeH = std::max(0.f, canvas_.size.y - bottom - top);
    canvas_.safe = {{std::min(left, canvas_.size.x - safeW), std::min(bottom, canvas_.size.y - safeH)}, {safeW, safeH}};
}

}  // namespace sidearm
