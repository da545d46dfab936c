// A template file on any bytes, instanced by a scene: checked, expanded and cached, or refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzContent.hpp"
#include "app/ComponentList.hpp"
#include "engine/ComponentRegistry.hpp"
#include "engine/SceneLoader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sidearm;
    static const ComponentRegistry* registry = [] {
        static ComponentRegistry r;
        registerAllComponents(r);
        return &r;
    }();
    static fuzz::FuzzContent content;
    content.put("templates/Fuzz.json", std::string_view(reinterpret_cast<const char*>(data), size));
    // A loader per input: templates are cached for its life.
    SceneLoader loader(*registry, content.dir());
    std::string error;
    auto parsed =
        loader.checkText(R"({"objects": [{"template": "Fuzz"}, {"template": "Fuzz", "name": "Second", "position": [1, 2, 0]}]})",
                         "scene.json", error);
    if (!parsed && error.empty()) __builtin_trap();
    (void)loader.templateExists("Fuzz");
    return 0;
}
