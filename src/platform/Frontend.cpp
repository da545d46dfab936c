/*
 * Drives a run from start to finish in one blocking call, and checks an input file by loading it
 * for its error alone.
 */
#include "platform/Frontend.hpp"

#include "engine/ComponentRegistry.hpp"
#include "platform/ScriptedInput.hpp"

namespace sidearm {

int Frontend::runToEnd() {
    if (int code = start(); code != 0) return code;
    while (step()) {
    }
    return finish();
}

std::string checkInputFile(const std::string& path, const ComponentRegistry& registry) {
    std::string error;
    ScriptedInput::load(path, registry, error);
    return error;
}

}  // namespace sidearm
