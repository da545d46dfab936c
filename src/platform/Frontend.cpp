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

std::string checkInputFile(const std::string& path, const ComponentRegistry& registry) {
    std::string error;
    ScriptedInput::load(path, registry, error);
    return error;
}

std::unique_ptr<Frontend> makeFrontend(World& world, const RunOptions& options) {
    if (options.headless) return std::make_unique<HeadlessFrontend>(world, options);
    return std::make_unique<SdlFrontend>(world, options);
}

int runFrontend(World& world, const RunOptions& options) {
    auto frontend = makeFrontend(world, options);
    if (!frontend->open()) return 1;  // the platform failed; open() has said why
    return frontend->run();
}

}  // namespace sidearm
