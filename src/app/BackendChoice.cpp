#include "app/BackendChoice.hpp"

#include "app/Options.hpp"
#include "platform/headless/HeadlessBackend.hpp"
#ifdef SIDEARM_SDL_MODULE
#include "app/SdlModule.hpp"
#else
#include "platform/sdl/SdlBackend.hpp"
#endif
#ifdef __EMSCRIPTEN__
#include "platform/web/WebBackend.hpp"
#endif

namespace sidearm {

#ifndef __EMSCRIPTEN__
namespace {

// The desktop's backend: its module, opened when first needed, or the one linked in.
std::unique_ptr<Backend> desktop() {
#ifdef SIDEARM_SDL_MODULE
    return std::make_unique<SdlModule>();
#else
    return std::make_unique<SdlBackend>();
#endif
}

}  // namespace
#endif

std::unique_ptr<Backend> chooseBackend(const Options& options) {
#ifdef __EMSCRIPTEN__
    // In a browser the page drives every run, headless ones too (a replay without drawing).
    return std::make_unique<WebBackend>(options.headless);
#else
    // Headless runs keep the desktop's folders (the same save, the content beside the program) and
    // its picture painter, without its window or sound.
    if (options.headless) return std::make_unique<HeadlessBackend>(desktop());
    return desktop();
#endif
}

}  // namespace sidearm
