#pragma once
// The headless platform's frames: a fixed frame time, no video, the recorder for audio.
#include "platform/FrameDriver.hpp"
#include "platform/Frontend.hpp"

namespace sidearm {

class AdScreen;
class World;

/// Runs a World without a window, as tests, benchmarks and scripted runs do.
class HeadlessFrontend final : public Frontend {
public:
    /// The screen size cameras project to when there is no window and none is asked for.
    static constexpr float kScreenWidth = 1280, kScreenHeight = 720;

    HeadlessFrontend(World& world, const RunOptions& options);
    /// Nothing to open: checks the scripted input alone.
    int start() override { return driver_.prepare(); }
    /// One frame of the fixed frame time; false at the options' limits (or a quit).
    bool step() override;
    int finish() override { return driver_.finish(); }
    /// 1280x720, or the size the options give (a screenshot of another shape, or its layout).
    Vec2 screenSize() const override { return size_; }

private:
    FrameDriver driver_;
    float dt_;
    Vec2 size_;
    AdScreen* ads_;       // the adverts when they keep this run's clock, else null
    double elapsed_ = 0;  // this run's time, for those adverts
};

}  // namespace sidearm
