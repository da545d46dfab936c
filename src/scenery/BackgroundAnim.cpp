#include "scenery/BackgroundAnim.hpp"

#include <cmath>

#include "host/Host.hpp"
#include "host/Sprite.hpp"

namespace sidearm {

void BackgroundAnim::fields(Fields<BackgroundAnim>& f) { f.setting("speed", &BackgroundAnim::speed); }

void BackgroundAnim::onLateUpdate() {
    Sprite* s = object().get<Sprite>();
    if (!s) return;
    // The picture repeats every whole unit, so only the fraction matters. Taking it in double from
    // the clock keeps the scroll smooth after hours, where a growing float offset would step.
    const double v = host().gameTime() * static_cast<double>(speed);
    float wrapped = static_cast<float>(v - std::floor(v));
    if (wrapped >= 1) wrapped = 0;  // a fraction just under 1 can round up to 1 as a float
    s->textureOffset = {0, wrapped};
}

}  // namespace sidearm
