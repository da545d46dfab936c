// The scene loader's checker on any bytes: a scene file either passes or gives one error line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/ComponentList.hpp"
#include "engine/ComponentRegistry.hpp"
#include "engine/ContentFolder.hpp"
#include "engine/SceneLoader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sidearm;
    static const ComponentRegistry* registry = [] {
        static ComponentRegistry r;
        registerAllComponents(r);
        return &r;
    }();
    // The real templates, read once and cached by the loader, as a scene of the game sees them.
    static SceneLoader loader(*registry, ContentFolder::ofRunningProgram());
    std::string error;
    auto parsed = loader.checkText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", error);
    if (!parsed && error.empty()) __builtin_trap();  // a refusal always says why
    if (parsed) (void)SceneLoader::objectCount(*parsed);
    return 0;
}
