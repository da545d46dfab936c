// The scene list on any bytes: a list of plain names, or empty with the fault logged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzContent.hpp"
#include "engine/ComponentRegistry.hpp"
#include "engine/SceneLoader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sidearm;
    static ComponentRegistry registry;
    static fuzz::FuzzContent content;
    content.put("scenes/scenes.json", std::string_view(reinterpret_cast<const char*>(data), size));
    SceneLoader loader(registry, content.dir());
    const std::string folder = content.dir() + "/scenes/";
    for (const std::string& name : loader.sceneList()) {
        // Every listed name makes a file right inside the scenes folder, never a path out of it.
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == ".." ||
            loader.scenePath(name) != folder + name + ".json")
            __builtin_trap();
    }
    return 0;
}
