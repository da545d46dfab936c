// A scripted input file on any bytes: a checked list of events, or one error line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/ComponentList.hpp"
#include "engine/ComponentRegistry.hpp"
#include "platform/ScriptedInput.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sidearm;
    static const ComponentRegistry* registry = [] {
        static ComponentRegistry r;
        registerAllComponents(r);
        return &r;
    }();
    std::string error;
    auto script = ScriptedInput::parse("fuzz.json", std::string(reinterpret_cast<const char*>(data), size), *registry, error);
    if (!script) {
        if (error.rfind("fuzz.json: ", 0) != 0) __builtin_trap();  // every fault names the file
        return 0;
    }
    double previous = 0;
    for (const auto& e : script->events()) {
        if (!(e.t >= previous) || !std::isfinite(e.t)) __builtin_trap();  // in order, and reachable
        previous = e.t;
    }
    return 0;
}
