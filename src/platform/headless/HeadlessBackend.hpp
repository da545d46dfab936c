#pragma once
// The headless platform: frames as fast as the machine goes at a fixed frame time, no window and no
// sound device. Folders and pictures are those of the platform it runs on, which it is given.
#include <memory>

#include "platform/Backend.hpp"

namespace sidearm {

/// Runs the game without a window, on the folders and the picture painter of another backend.
class HeadlessBackend final : public Backend {
public:
    /// Headless on host's folders and pictures.
    explicit HeadlessBackend(std::unique_ptr<Backend> host) : host_(std::move(host)) {}

    std::string programFolder(std::string& error) override { return host_->programFolder(error); }
    std::string userDataFolder(std::string& error) override { return host_->userDataFolder(error); }
    /// The recorder: a headless run keeps what would have sounded, and opens no device.
    std::unique_ptr<AudioOut> openAudio(std::string& why) override;
    /// A HeadlessFrontend.
    std::unique_ptr<Frontend> makeFrontend(World& world, const RunOptions& options) override;
    bool saveScreenshot(World& world, Vec2 size, const std::string& path, std::string& error) override {
        return host_->saveScreenshot(world, size, path, error);
    }
    /// Step after step with no wait, until the run is over.
    int loop(std::unique_ptr<FrameStep> run) override;

private:
    std::unique_ptr<Backend> host_;
};

}  // namespace sidearm
