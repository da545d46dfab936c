#pragma once
// The outline of a new platform's backend: every function a backend has, stubbed, compiled with the
// game so it stays true. Copy this folder, rename the class, fill in the marked places, and add one
// line to makeFrontend (platform/Frontend.cpp). As it stands it runs frames with no window at all.
#include <cstddef>

#include "host/Math.hpp"
#include "platform/AdOverlay.hpp"
#include "platform/DrawList.hpp"
#include "platform/FrameDriver.hpp"
#include "platform/Frontend.hpp"
#include "platform/SceneWalk.hpp"

namespace sidearm {

class World;

/// A backend to start from: opens nothing, reads no input, paints into nothing.
class TemplateFrontend final : public Frontend {
public:
    TemplateFrontend(World& world, const RunOptions& options);
    ~TemplateFrontend() override;
    TemplateFrontend(const TemplateFrontend&) = delete;
    TemplateFrontend& operator=(const TemplateFrontend&) = delete;

    /// Create the window and the drawing context, and hook the drawing into the World.
    bool open() override;
    /// The loop: input, one frame, present; until the driver or the platform ends the run.
    int run() override;

    /// Shapes and labels painted so far (the stub counts what a real painter would draw).
    std::size_t painted() const { return painted_; }

private:
    /// Hand the platform's pending events to the overlay (keys, pointers) or end the run.
    void pollInput();
    /// The drawable size in pixels, y up as cameras and the canvas expect.
    Vec2 screenSize() const;
    /// Put one frame's list on the screen.
    void paint(const DrawList& list);
    /// Show the painted frame, waiting for the display's refresh where the platform can.
    void present();
    /// Real seconds since the last frame (a stub: the options' frame time).
    float frameTime();

    World& world_;
    RunOptions options_;
    FrameDriver driver_;
    AdOverlay overlay_;  // first in line for input, before the driver's mapper
    SceneWalk walk_;
    DrawList list_;
    std::size_t painted_ = 0;
    bool closed_ = false;
};

}  // namespace sidearm
