#pragma once
// The window platform: an SDL2 window and renderer, real frame time, mouse, touch, keys and game
// controllers mapped onto the scene's Buttons; the simulated adverts drawn over it all and closed by the player.
#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/AdOverlay.hpp"
#include "platform/DrawList.hpp"
#include "platform/FrameDriver.hpp"
#include "platform/FramePacer.hpp"
#include "platform/Frontend.hpp"
#include "platform/SceneWalk.hpp"
#include "platform/sdl/SdlPainter.hpp"

namespace sidearm {

class World;

/// Runs a World in a window.
class SdlFrontend final : public Frontend {
public:
    /// The window's size when it opens.
    static constexpr int kWidth = 1280, kHeight = 720;
    /// The longest frame time handed to the World, so a stall does not explode the physics.
    static constexpr float kMaxFrameTime = 0.1f;

    SdlFrontend(World& world, const RunOptions& options);
    ~SdlFrontend() override;
    SdlFrontend(const SdlFrontend&) = delete;
    SdlFrontend& operator=(const SdlFrontend&) = delete;

    /// Open the window and renderer and hook the drawing into the World; false (logged) when SDL fails.
    bool open();
    /// Open, then check the scripted input: 0, 1 when no window opens, 3 for a faulty input file.
    int start() override;
    /// Handle pending events, then run one frame of dt seconds (drawn and presented).
    void frame(float dt);
    /// One frame of the real time since the last (at most kMaxFrameTime); false once the window
    /// is closed, a limit is reached or a component quit.
    bool step() override;
    /// The rest of the display's refresh interval where presenting does not wait for it.
    double idle() override;
    int finish() override { return driver_.finish(); }
    /// The renderer's output in pixels (not window units on a high-density display).
    Vec2 screenSize() const override;
    /// Frames painted and shown so far (a frame like the one on screen is not shown again).
    long presented() const { return presented_; }
    /// Whether the run is over.
    bool finished() const { return closed_ || driver_.finished(); }
    /// The window, once open.
    SDL_Window* window() const { return window_; }
    /// Pixels of each screen edge a notch or rounded corner covers (a browser's page reports them): the
    /// canvas's safe area, where the HUD lies, keeps clear of them in the frame, the drawing and the pointers.
    void setInsets(ScreenInsets insets) {
        driver_.setInsets(insets);
        walk_.setInsets(insets);
    }

private:
    void handle(const SDL_Event& e);
    Vec2 toScreen(float windowX, float windowY) const;  // window coordinates to pixels, y up
    void pointerMoved(Vec2 p);
    void padStick(SDL_JoystickID pad, float x);

    World& world_;
    RunOptions options_;
    FrameDriver driver_;
    AdScreen* ads_;      // the service's platform side when the platform draws its adverts, else null
    AdOverlay overlay_;  // first in line for input, before driver_'s mapper
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
    SceneWalk walk_;
    DrawList frame_, next_;  // the list on screen, and the one just walked
    bool presentDue_ = false;
    bool repaint_ = true;
    bool keepsPixels_ = false;  // the renderer draws into the window's own surface, which keeps the last frame
    long presented_ = 0;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::map<SDL_JoystickID, int> stickSide_;  // -1 left, 0 centre, 1 right
    bool closed_ = false;
    bool videoStarted_ = false;
    std::optional<FramePacer> pacer_;  // made once the renderer says whether it waits for vsync
    double ticks_ = 1;                 // performance-counter ticks a second
    Uint64 frameStart_ = 0;            // the counter when the last frame began; 0 before the first
};

}  // namespace sidearm
