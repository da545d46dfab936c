#pragma once
// Keeps a window from drawing faster than its display shows. Where presenting waits for the display
// (vsync) nothing is added; where it does not (no vsync, or a driver that claims it and returns at
// once, as a virtual X server does), the rest of each refresh interval is waited out instead of spun.

namespace sidearm {

/// Decides, frame by frame, how long to wait before the next one.
class FramePacer final {
public:
    /// The refresh assumed when the display reports none.
    static constexpr double kDefaultRefresh = 60;
    /// Frames this much shorter than the refresh interval, this many in a row, show vsync is not holding.
    static constexpr double kFastShare = 0.5;
    static constexpr int kFastFrames = 3;

    /// For a display refreshing refreshHz times a second (0 or less: unknown), presenting with or without vsync.
    FramePacer(double refreshHz, bool vsync);
    /// Given the seconds a frame took, presenting included, the seconds to wait before the next one.
    double waitAfter(double frameSeconds);
    /// Seconds between the display's refreshes.
    double interval() const { return interval_; }
    /// Whether frames are being paced (no vsync, or vsync found not to hold).
    bool pacing() const { return pacing_; }

private:
    double interval_;
    bool pacing_;
    int fast_ = 0;
};

}  // namespace sidearm
