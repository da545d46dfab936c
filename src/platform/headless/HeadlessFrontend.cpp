#include "platform/headless/HeadlessFrontend.hpp"

#include "engine/World.hpp"
#include "host/Ads.hpp"

namespace sidearm {

HeadlessFrontend::HeadlessFrontend(World& world, const RunOptions& options)
    : driver_(world, options),
      // A frame time of zero or below would never reach a --seconds limit.
      dt_(options.frameTime > 0 ? options.frameTime : 1.0f / 60),
      size_(options.width > 0 && options.height > 0 ? Vec2{float(options.width), float(options.height)}
                                                    : Vec2{kScreenWidth, kScreenHeight}),
      ads_(world.ads().screen()) {
    // Adverts on a driven clock count this run's time: everything due by a
    // frame is handed over before it, whatever the speed of the machine.
    if (ads_ && !ads_->drivenClock()) ads_ = nullptr;
}

bool HeadlessFrontend::step() {
    if (driver_.finished()) return false;
    if (ads_) ads_->advanceTo(elapsed_);
    driver_.frame(dt_, screenSize());
    elapsed_ += dt_;
    return !driver_.finished();
}

}  // namespace sidearm
