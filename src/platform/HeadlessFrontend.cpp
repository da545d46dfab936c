#include "platform/HeadlessFrontend.hpp"

#include "engine/SimulatedAds.hpp"
#include "engine/World.hpp"
#include "platform/FrameDriver.hpp"

namespace sidearm {

int HeadlessFrontend::run() {
    FrameDriver driver(world_, options_);
    if (int code = driver.prepare(); code != 0) return code;
    // A frame time of zero or below would never reach a --seconds limit.
    const float dt = options_.frameTime > 0 ? options_.frameTime : 1.0f / 60;
    // The simulated adverts count this run's time when their clock is driven: everything due by a
    // frame is handed over before it, whatever the speed of the machine.
    auto* sim = dynamic_cast<SimulatedAds*>(&world_.ads());
    if (sim && !sim->options().drivenClock) sim = nullptr;
    double elapsed = 0;
    while (!driver.finished()) {
        if (sim) sim->advanceTo(elapsed);
        driver.frame(dt, {kScreenWidth, kScreenHeight});
        elapsed += dt;
    }
    return driver.finish();
}

}  // namespace sidearm
