// The one entry of the SDL backend built as a module (sidearm-sdl.so): the program opens it by name and
// asks it for its backend. Built into the static library too, where nothing calls it.
#include <memory>

#include "platform/sdl/SdlBackend.hpp"

extern "C" __attribute__((visibility("default"))) void sidearm_sdl_backend(std::unique_ptr<sidearm::Backend>* out) {
    *out = std::make_unique<sidearm::SdlBackend>();
}
