#pragma once
// The page's frames: the SDL window frontend (canvas, touch, keys, sound) with what a browser adds: the
// notch's safe area from the page, the advert service's due work done on the game thread before each
// frame, a fixed frame time for a replayed input (so it repeats as headless), no Quit button, and the
// page told of the first frame.
#include <string>

#include "platform/Frontend.hpp"
#include "platform/sdl/SdlFrontend.hpp"

namespace sidearm {

class AdScreen;
class World;

/// Runs a World on the page's canvas.
class WebFrontend final : public Frontend {
public:
    WebFrontend(World& world, const RunOptions& options);

    int start() override;
    bool step() override;
    /// The browser paces the frames itself.
    double idle() override { return 0; }
    /// The SDL frontend's finish; the page keeps the last state.
    int finish() override;
    Vec2 screenSize() const override { return sdl_.screenSize(); }

    /// The objects the page does not show: a page has no program to quit.
    static constexpr const char* kHidden[] = {"QuitButton"};
    /// The stored values the page's state shows (what its tests of saving look at).
    static constexpr const char* kShownKeys[] = {"cointp", "bwin"};
    /// The HUD texts it shows, by object name (the rounds left, which its test of firing counts down).
    static constexpr const char* kShownTexts[] = {"AmmoText"};

    /// The state the page may ask for: the scene, the frame count, the soldier's position, the bullets in
    /// flight, the UI canvas and its safe area, the values of kShownKeys and the texts of kShownTexts, as JSON.
    std::string stateJson();

private:
    void hideWhatThePageLacks();

    World& world_;
    RunOptions options_;
    SdlFrontend sdl_;
    AdScreen* ads_;
    double last_ = 0;  // the previous frame's start, in milliseconds of the page's clock
    bool shown_ = false;
    std::string hiddenIn_;  // the scene whose objects were last hidden
    std::string state_;     // the last state handed to the page
};

}  // namespace sidearm
