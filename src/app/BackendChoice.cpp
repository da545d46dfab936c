#include "app/BackendChoice.hpp"

#include "app/Options.hpp"
#include "platform/headless/HeadlessBackend.hpp"
#include "platform/sdl/SdlBackend.hpp"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebBackend.hpp"
#endif

namespace sidearm {

std::unique_ptr<Backend> chooseBackend(const Options& options) {
#ifdef __EMSCRIPTEN__
    // In a browser the page drives every run, headless ones too (a replay without drawing).
    return std::make_unique<WebBackend>(options.headless);
#endif
    // Headless runs keep the desktop's folders (the same save, the content beside the program) and
    // its picture painter, without its window or sound.
    if (options.headless) return std::make_unique<HeadlessBackend>(std::make_unique<SdlBackend>());
    return std::make_unique<SdlBackend>();
}

}  // namespace sidearm
