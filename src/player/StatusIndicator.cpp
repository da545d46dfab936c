#include "player/StatusIndicator.hpp"

#include "host/Host.hpp"
#include "host/Log.hpp"
#include "host/UIRect.hpp"

namespace sidearm {

void StatusIndicator::fields(Fields<StatusIndicator>& f) { f.setting("healthBarRect", &StatusIndicator::healthBarRect); }

void StatusIndicator::onStart() {
    if (!healthBarRect) host().log().error("STATUS INDICATOR: No health bar object referenced!");
}

void StatusIndicator::SetHealth(int _cur, int _max) {
    if (!healthBarRect) return;  // already reported on the first frame
    Transform& t = healthBarRect->transform();
    const Vec3 s = t.localScale();
    // A maximum of 0 would give an infinite or undefined width; an empty bar is the honest reading.
    const float share = _max > 0 ? static_cast<float>(_cur) / static_cast<float>(_max) : 0.f;
    t.setLocalScale({share, s.y, s.z});
}

}  // namespace sidearm
