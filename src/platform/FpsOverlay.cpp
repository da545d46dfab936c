/*
 * Measures the gaps between successive tick() calls and turns them into text. One set of counters
 * covers the current window, restarts at each refresh and fills text_ for draw(); the other covers
 * the whole run and feeds summary(). Both average over gaps, not ticks.
 */
#include "platform/FpsOverlay.hpp"

#include <algorithm>
#include <cstdio>

namespace sidearm {

namespace {
constexpr double kRefresh = 0.5;  // seconds between updates of the figures on screen
constexpr int kPixels = 18;
std::string fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}
double seconds(FpsOverlay::Clock::duration d) { return std::chrono::duration<double>(d).count(); }
}  // namespace

void FpsOverlay::tick(Clock::time_point now) {
    // The first tick only sets the starting point: it ends no gap, so windowFrames_ stays 0.
    if (frames_ == 0) {
        first_ = windowStart_ = now;
    } else {
        longest_ = std::max(longest_, seconds(now - last_));
        ++windowFrames_;
    }
    last_ = now;
    ++frames_;
    const double span = seconds(now - windowStart_);
    if (span >= kRefresh && windowFrames_ > 0) {
        // 30 gaps in 0.5 s give 0.0167 s each, shown as "60 fps  16.7 ms".
        const double perFrame = span / static_cast<double>(windowFrames_);
        text_ = fixed(1 / perFrame, 0) + " fps  " + fixed(perFrame * 1000, 1) + " ms";
        windowStart_ = now;
        windowFrames_ = 0;
    }
}

void FpsOverlay::draw(DrawList& list) const {
    if (text_.empty()) return;  // nothing measured yet
    const Vec2 min{8, 8}, size{static_cast<float>(kPixels) * 11, static_cast<float>(kPixels) * 1.6f};
    list.rect(min, size, Color{0, 0, 0, 0.55f});
    list.label(text_, kPixels, Color{1, 1, 0.4f, 1}, DrawList::Align::Center, min, size);
}

std::string FpsOverlay::summary() const {
    if (frames_ < 2) return "fps: " + std::to_string(frames_) + " frames, too few to measure";
    const double span = seconds(last_ - first_);
    const double mean = span / static_cast<double>(frames_ - 1);
    // The mean is 0 when all ticks share one time; the rate then reads 0 instead of dividing by
    // it.
    return "fps: " + std::to_string(frames_) + " frames in " + fixed(span, 2) + " s, " + fixed(mean > 0 ? 1 / mean : 0, 0) +
           " a second; frame time " + fixed(mean * 1000, 2) + " ms on average, " + fixed(longest_ * 1000, 2) + " ms at most";
}

}  // namespace sidearm
