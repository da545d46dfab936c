#include "platform/HeadlessFrontend.hpp"

#include "engine/World.hpp"
#include "host/Ads.hpp"
#include "platform/FrameDriver.hpp"

namespace sidearm {

int HeadlessFrontend::run() {
    FrameDriver driver(world_, options_);
    if (int code = driver.prepare(); code != 0) return code;
    // A frame time of zero or below would never reach a --seconds limit.
    const float dt = options_.frameTime > 0 ? options_.frameTime : 1.0f / 60;
    // Adverts on a driven clock count this run's time: everything due by a
    // frame is handed over before it, whatever the speed of the machine.
    AdScreen* ads = world_.ads().screen();
    if (ads && !ads->drivenClock()) ads = nullptr;
    double elapsed = 0;
    while (!driver.finished()) {
        if (ads) ads->advanceTo(elapsed);
        driver.frame(dt, {kScreenWidth, kScreenHeight});
        elapsed += dt;
    }
    return driver.finish();
}

}  // namespace sidearm
