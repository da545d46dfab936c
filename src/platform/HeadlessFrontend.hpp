#pragma once
// The headless platform: frames at a fixed frame time, no video, the recorder for audio.
#include "platform/Frontend.hpp"

namespace sidearm {

class World;

/// Runs a World without a window, as tests, benchmarks and scripted runs do.
class HeadlessFrontend final : public Frontend {
public:
    /// The screen size cameras project to when there is no window.
    static constexpr float kScreenWidth = 1280, kScreenHeight = 720;

    HeadlessFrontend(World& world, const RunOptions& options) : world_(world), options_(options) {}
    /// Nothing to open: always true.
    bool open() override { return true; }
    /// Run to the options' limits (or a quit); the exit code.
    int run() override;

private:
    World& world_;
    RunOptions options_;
};

}  // namespace sidearm
