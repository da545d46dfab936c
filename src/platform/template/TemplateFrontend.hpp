#pragma once
// The outline of a new platform's frames: every function a frontend has, stubbed, compiled with the
// game so it stays true. TemplateBackend makes it; copy the folder, rename the classes and fill in the
// marked places. As it stands it runs frames with no window at all.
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

    /// Create the window and the drawing context, hook the drawing into the World, check the script.
    int start() override;
    /// One frame: input, the World's frame, present; false once the driver or the platform ends the run.
    bool step() override;
    /// Write the record and commit the store.
    int finish() override { return driver_.finish(); }
    /// The drawable size in pixels, y up as cameras and the canvas expect.
    Vec2 screenSize() const override;

    /// Shapes and labels painted so far (the stub counts what a real painter would draw).
    std::size_t painted() const { return painted_; }

private:
    /// Hand the platform's pending events to the overlay (keys, pointers) or end the run.
    void pollInput();
    /// Put one frame's list on the screen.
    void paint(const DrawList& list);
    /// Show the painted frame.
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
