#pragma once
// What every platform does around World::frame(): the run's limits, the scripted input, the
// screen size cameras project to and the UI canvas it gives, and the end-of-frame input reset.
#include <optional>
#include <string>

#include "host/Math.hpp"
#include "platform/CanvasFit.hpp"
#include "platform/FpsOverlay.hpp"
#include "platform/Frontend.hpp"
#include "platform/InputMapper.hpp"
#include "platform/InputRecorder.hpp"
#include "platform/ScriptedInput.hpp"

namespace sidearm {

class World;

/// Drives one run's frames; the window and the headless loop both go through it.
class FrameDriver final {
public:
    FrameDriver(World& world, const RunOptions& options);

    /// Read and check the scripted input, then check its controls against the loaded scene.
    /// 0 when the run may start, else 3 with the fault logged as an error.
    int prepare();
    /// Whether the run is over: a frame or time limit reached, or a component asked to quit.
    bool finished() const;
    /// One frame of realDt seconds on a screen of that size: due script events, cameras and canvas, the frame itself.
    void frame(float realDt, Vec2 screenSize);

    /// Pixels of each screen edge that a notch or rounded corner covers; the canvas's safe area keeps clear of them.
    void setInsets(ScreenInsets insets) {
        insets_ = insets;
        mapper_.setInsets(insets);
    }

    /// Write the record (when asked for) and commit the store; 0, or 3 when the record cannot be written.
    int finish();

    /// The recorder of played input, or null when the run records nothing.
    InputRecorder* recorder() { return recorder_ ? &*recorder_ : nullptr; }
    /// The mapper that turns input into Button presses.
    InputMapper& mapper() { return mapper_; }
    /// Run time so far: the sum of unscaled frame times.
    double clock() const { return clock_; }
    /// Frames run so far.
    long frames() const { return frames_; }
    /// The frame-rate figures, or null when the run does not show them.
    const FpsOverlay* fps() const { return options_.showFps ? &fps_ : nullptr; }

private:
    World& world_;
    RunOptions options_;
    InputMapper mapper_;
    std::optional<ScriptedInput> script_;
    std::optional<InputRecorder> recorder_;
    FpsOverlay fps_;
    ScreenInsets insets_;
    double clock_ = 0;
    long frames_ = 0;
};

}  // namespace sidearm
