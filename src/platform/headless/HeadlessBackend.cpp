/*
 * Gives a run a recording audio output and a windowless frontend, then steps it to its end and
 * returns the result of finish().
 */
#include "platform/headless/HeadlessBackend.hpp"

#include "engine/AudioOut.hpp"
#include "platform/FrameStep.hpp"
#include "platform/headless/HeadlessFrontend.hpp"

namespace sidearm {

// Needs no device, so the reason is left untouched.
std::unique_ptr<AudioOut> HeadlessBackend::openAudio(std::string&) { return std::make_unique<RecordingAudio>(); }

std::unique_ptr<Frontend> HeadlessBackend::makeFrontend(World& world, const RunOptions& options) {
    return std::make_unique<HeadlessFrontend>(world, options);
}

int HeadlessBackend::loop(std::unique_ptr<FrameStep> run) {
    while (run->step()) {
    }
    return run->finish();
}

}  // namespace sidearm
