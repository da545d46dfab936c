#include "app/BackendChoice.hpp"

#include "app/Options.hpp"
#include "platform/headless/HeadlessBackend.hpp"
#include "platform/sdl/SdlBackend.hpp"

namespace sidearm {

std::unique_ptr<Backend> chooseBackend(const Options& options) {
    // Headless runs keep the desktop's folders (the same save, the content beside the program) and
    // its picture painter, without its window or sound.
    if (options.headless) return std::make_unique<HeadlessBackend>(std::make_unique<SdlBackend>());
    return std::make_unique<SdlBackend>();
}

}  // namespace sidearm
