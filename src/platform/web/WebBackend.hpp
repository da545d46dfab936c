#pragma once
// The browser's platform: the SDL backend's canvas, sound and pictures, the saves' folder that the page
// keeps in IndexedDB, no threads, and a loop the browser drives (one step an animation frame), which
// returns to the page at once and keeps the run off every stack.
#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.hpp"
#include "platform/FrameStep.hpp"
#include "platform/sdl/SdlBackend.hpp"

namespace sidearm {

/// Runs the game in a web page (the browser build).
class WebBackend final : public Backend {
public:
    /// The folder the page mounts on IndexedDB and fills before the game starts.
    static constexpr const char* kSaveFolder = "/save/";
    /// A headless run (a replay without drawing) takes as many frames an animation frame as fit in this.
    static constexpr double kHeadlessSliceMs = 12;

    /// headless: frames without a canvas, as fast as the page lets them go.
    explicit WebBackend(bool headless) : headless_(headless) {}

    /// The root of the page's file system, where the build puts content/.
    std::string programFolder(std::string& error) override { return sdl_.programFolder(error); }
    std::string userDataFolder(std::string& error) override;
    /// The page's audio (it starts at the first touch); none headless.
    std::unique_ptr<AudioOut> openAudio(std::string& why) override;
    /// A WebFrontend on the canvas, or a HeadlessFrontend.
    std::unique_ptr<Frontend> makeFrontend(World& world, const RunOptions& options) override;
    bool saveScreenshot(World& world, Vec2 size, const std::string& path, std::string& error) override {
        return sdl_.saveScreenshot(world, size, path, error);
    }
    /// A page has no threads of the game's (they would need cross-origin isolation).
    bool threads() const override { return false; }
    /// Hands run to the browser's animation frames and does not come back: the page ends it. The run owns
    /// this backend, and this backend holds the run until its end, when both go.
    int loop(std::unique_ptr<FrameStep> run) override;

private:
    static void frame(void* self);
    static void hidden(void* self);
    void noteCommits();
    void end();

    SdlBackend sdl_;
    bool headless_;
    std::unique_ptr<FrameStep> run_;
    std::string store_;                          // the store's file, whose changes the page is told of
    long long storeTime_ = -1, storeSize_ = -1;  // its last change seen: modification time (ms) and size
    std::vector<double> frameMs_;                // the main thread's time of each step
};

}  // namespace sidearm
