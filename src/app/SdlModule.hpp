#pragma once
// The desktop's backend as a module of its own (sidearm-sdl.so beside the program, or in its library
// folder once installed), opened only when a window, a sound device or a picture asks for it. A
// headless run so binds none of SDL, SDL_ttf and the display, sound and font libraries under them,
// which were most of its start and of its memory.
#include <memory>
#include <string>

#include "platform/Backend.hpp"

namespace sidearm {

/// The SDL backend, loaded on first need; the folders come from the system, with no load.
class SdlModule final : public Backend {
public:
    /// The module's file name.
    static constexpr const char* kFileName = "sidearm-sdl.so";

    std::string programFolder(std::string& error) override;
    std::string userDataFolder(std::string& error) override;
    std::unique_ptr<AudioOut> openAudio(std::string& why) override;
    /// The module's window; when the module does not open, a frontend whose start logs why and fails.
    std::unique_ptr<Frontend> makeFrontend(World& world, const RunOptions& options) override;
    bool saveScreenshot(World& world, Vec2 size, const std::string& path, std::string& error) override;
    int loop(std::unique_ptr<FrameStep> run) override;

    /// Whether the module is open now (tests: a headless run opens it only for a picture).
    static bool opened();

private:
    // The module's backend, opened on the first call; null with why set when it cannot be.
    Backend* sdl(std::string& why);
    std::unique_ptr<Backend> sdl_;
    std::string failed_;  // why the module did not open, once it did not
};

}  // namespace sidearm
