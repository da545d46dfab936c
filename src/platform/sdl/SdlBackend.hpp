#pragma once
// The desktop's platform, on SDL2: the window, its renderer and input, the sound device, the program's
// and the user's folders, pictures drawn by SDL's software renderer, and the desktop's frame loop.
// This header names no SDL type, so the app that picks the backend sees none of SDL.
#include "platform/Backend.hpp"

namespace sidearm {

/// Runs the game in an SDL window on a desktop (or any platform SDL serves).
class SdlBackend final : public Backend {
public:
    std::string programFolder(std::string& error) override;
    std::string userDataFolder(std::string& error) override;
    /// The default device (44.1 kHz stereo float) fed by our Mixer; null when none opens or only
    /// SDL's dummy driver exists.
    std::unique_ptr<AudioOut> openAudio(std::string& why) override;
    /// An SdlFrontend: the window.
    std::unique_ptr<Frontend> makeFrontend(World& world, const RunOptions& options) override;
    bool saveScreenshot(World& world, Vec2 size, const std::string& path, std::string& error) override;
    /// The desktop loop: a step, then the wait the run asks for, until the run is over.
    int loop(std::unique_ptr<FrameStep> run) override;
};

}  // namespace sidearm
