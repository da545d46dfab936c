#pragma once
// The outline of a new platform: every function a backend has, stubbed, compiled with the game so it
// stays true. Copy this folder, rename the classes, fill in the marked places, and name the new backend
// in the app's one choice of backend (chooseBackend, src/app/BackendChoice.cpp). As it stands it runs with no window,
// no sound and no folders of its own.
#include "platform/Backend.hpp"

namespace sidearm {

/// A backend to start from.
class TemplateBackend final : public Backend {
public:
    std::string programFolder(std::string& error) override;
    std::string userDataFolder(std::string& error) override;
    std::unique_ptr<AudioOut> openAudio(std::string& why) override;
    /// A TemplateFrontend.
    std::unique_ptr<Frontend> makeFrontend(World& world, const RunOptions& options) override;
    bool saveScreenshot(World& world, Vec2 size, const std::string& path, std::string& error) override;
    int loop(std::unique_ptr<FrameStep> run) override;
};

}  // namespace sidearm
