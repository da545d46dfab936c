/*
 * Removes a shot after a fixed lifetime, or sooner on touching "aparat".
 */
#include "enemies/eBullet.hpp"

#include "host/Host.hpp"

namespace sidearm {

namespace {
// This also bounds the range: at 150 units per second a shot covers 18 units.
constexpr float kLifetime = 0.12f;
}

void eBullet::fields(Fields<eBullet>& f) { f.setting("speed", &eBullet::speed); }

void eBullet::onStart() { startSequence(Destroyer()); }

void eBullet::onTriggerEnter(Object& other) {
    if (other.hasTag("aparat")) host().remove(object());
}

Sequence eBullet::Destroyer() {
    co_await seconds(kLifetime);
    host().remove(object());
}

}  // namespace sidearm
