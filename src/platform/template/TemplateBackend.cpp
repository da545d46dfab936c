#include "platform/template/TemplateBackend.hpp"

#include "engine/AudioOut.hpp"
#include "platform/FrameStep.hpp"
#include "platform/template/TemplateFrontend.hpp"

namespace sidearm {

std::string TemplateBackend::programFolder(std::string& error) {
    // Here: the folder of the running program, ending in "/"; the content ships in its content/.
    error = "the template backend knows no program folder";
    return {};
}

std::string TemplateBackend::userDataFolder(std::string& error) {
    // Here: the platform's folder for this user's files of the game, created when missing.
    error = "the template backend knows no data folder";
    return {};
}

std::unique_ptr<AudioOut> TemplateBackend::openAudio(std::string& why) {
    // Here: open the device and feed it from a Mixer (platform/Mixer.hpp) on its own thread, as
    // sdl/SdlAudio does; null leaves the run silent, recording what would have sounded.
    why = "the template backend has no sound device";
    return nullptr;
}

std::unique_ptr<Frontend> TemplateBackend::makeFrontend(World& world, const RunOptions& options) {
    return std::make_unique<TemplateFrontend>(world, options);
}

bool TemplateBackend::saveScreenshot(World&, Vec2, const std::string&, std::string& error) {
    // Here: walk the world into a DrawList at that size (SceneWalk), paint it offscreen, read the
    // pixels back and write them with encodePng (platform/PngEncoder.hpp).
    error = "the template backend takes no pictures";
    return false;
}

int TemplateBackend::loop(std::unique_ptr<FrameStep> run) {
    // Here: the platform's own loop. One that owns the thread steps until the run says stop,
    // waiting run->idle() seconds between steps; one that calls back each frame (a browser's, a
    // phone's) keeps run, calls run->step() from its callback, and run->finish() after the last.
    while (run->step()) {
    }
    return run->finish();
}

}  // namespace sidearm
