#include "platform/FramePacer.hpp"

namespace sidearm {

FramePacer::FramePacer(double refreshHz, bool vsync)
    : interval_(1 / (refreshHz > 0 ? refreshHz : kDefaultRefresh)), pacing_(!vsync) {}

double FramePacer::waitAfter(double frameSeconds) {
    if (!pacing_) {
        // Trust vsync until frames keep coming back far faster than the display can show them.
        fast_ = frameSeconds < interval_ * kFastShare ? fast_ + 1 : 0;
        if (fast_ < kFastFrames) return 0;
        pacing_ = true;
    }
    return frameSeconds < interval_ ? interval_ - frameSeconds : 0;
}

}  // namespace sidearm
