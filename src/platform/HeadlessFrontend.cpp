#include "platform/HeadlessFrontend.hpp"

#include "engine/World.hpp"
#include "platform/FrameDriver.hpp"

namespace sidearm {

int HeadlessFrontend::run() {
    FrameDriver driver(world_, options_);
    if (int code = driver.prepare(); code != 0) return code;
    // A frame time of zero or below would never reach a --seconds limit.
    const float dt = options_.frameTime > 0 ? options_.frameTime : 1.0f / 60;
    while (!driver.finished()) driver.frame(dt, {kScreenWidth, kScreenHeight});
    return driver.finish();
}

}  // namespace sidearm
