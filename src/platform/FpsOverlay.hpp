#pragma once
// The frame rate and frame time a player asks to see (--show-fps): counted from the wall clock at the
// end of every frame, drawn in the window's top left corner, or summed up in one line at the end.
#include <chrono>
#include <string>

#include "platform/DrawList.hpp"

namespace sidearm {

/// Counts frames against the wall clock and shows the figures.
class FpsOverlay final {
public:
    using Clock = std::chrono::steady_clock;

    /// A frame ended now.
    void tick() { tick(Clock::now()); }
    /// A frame ended at this moment (tests give their own).
    void tick(Clock::time_point now);
    /// The figures on screen, refreshed every half second so they can be read: "60 fps  16.7 ms".
    const std::string& text() const { return text_; }
    /// Draw the figures into the frame's list, over everything, in the top left corner.
    void draw(DrawList& list) const;
    /// The whole run: "fps: 600 frames in 0.42 s, 1428 a second; frame time 0.70 ms on average, 3.10 ms at most".
    std::string summary() const;
    /// Frames counted so far.
    long frames() const { return frames_; }

private:
    Clock::time_point first_{}, last_{}, windowStart_{};
    long frames_ = 0, windowFrames_ = 0;
    double longest_ = 0;  // seconds, the longest gap between two frame ends
    std::string text_;
};

}  // namespace sidearm
