#include "platform/Frontend.hpp"

#include "engine/AudioOut.hpp"
#include "engine/ComponentRegistry.hpp"
#include "engine/World.hpp"
#include "platform/HeadlessFrontend.hpp"
#include "platform/ScriptedInput.hpp"
#include "platform/SdlAudio.hpp"
#include "platform/SdlFrontend.hpp"

namespace sidearm {

std::unique_ptr<AudioOut> makeAudio(bool headless) {
    std::string why;
    if (!headless)
        if (auto device = SdlAudio::open(why)) return device;
    // No window, or no sound card: record what would have sounded.
    return std::make_unique<RecordingAudio>();
}

std::string checkInputFile(const std::string& path) {
    ComponentRegistry registry;
    registerAllComponents(registry);
    std::string error;
    ScriptedInput::load(path, registry, error);
    return error;
}

int runFrontend(World& world, const RunOptions& options) {
    if (options.headless) return HeadlessFrontend(world, options).run();
    SdlFrontend window(world, options);
    if (!window.open()) return 1;  // the platform failed; open() has said why
    return window.run();
}

}  // namespace sidearm
