/*
 * Background layers are shifted sideways by the camera's x movement since the previous frame,
 * scaled by a factor taken from each layer's depth. The camera is found at creation, the factors
 * and starting position are recorded at start, and each update then compares against the position
 * the last one stored.
 */
#include "scenery/Parallaxing.hpp"

#include <algorithm>
#include <string>

#include "host/Camera.hpp"
#include "host/Host.hpp"
#include "host/Log.hpp"

namespace sidearm {

void Parallaxing::fields(Fields<Parallaxing>& f) {
    f.setting("backgrounds", &Parallaxing::backgrounds)
        .runtime("parallaxScales", &Parallaxing::parallaxScales)
        .setting("smoothing", &Parallaxing::smoothing)
        .runtime("cam", &Parallaxing::cam)
        .runtime("previousCamPos", &Parallaxing::previousCamPos);
}

void Parallaxing::onCreate() {
    if (Camera* c = host().mainCamera()) cam = &c->object();
}

void Parallaxing::onStart() {
    if (cam) previousCamPos = cam->transform().position();
    // Sized to match backgrounds, so unset layers keep a 0 and the indices stay aligned.
    parallaxScales.assign(backgrounds.size(), 0.f);
    std::size_t unset = 0;
    for (std::size_t i = 0; i < backgrounds.size(); ++i) {
        if (backgrounds[i])
            parallaxScales[i] = -backgrounds[i]->transform().position().z;
        else
            ++unset;
    }
    // One line for the lot: a backdrop with a gap in its list still scrolls the layers it has.
    if (unset > 0)
        host().log().warning("Parallaxing on " + object().path() + ": " + std::to_string(unset) + " of " +
                             std::to_string(backgrounds.size()) + " background layers are not set; they stay put");
}

void Parallaxing::onUpdate() {
    if (!cam) return;
    const Vec3 camPos = cam->transform().position();
    const float t = std::clamp(smoothing * host().deltaTime(), 0.f, 1.f);
    for (std::size_t i = 0; i < backgrounds.size() && i < parallaxScales.size(); ++i) {
        Object* layer = backgrounds[i].get();
        if (!layer) continue;
        // A layer at z 10 has factor -10, so a camera step of +0.1 gives +1: it moves with the
        // camera, before t reduces it.
        const float parallax = (previousCamPos.x - camPos.x) * parallaxScales[i];
        Vec3 p = layer->transform().position();
        p.x += parallax * t;  // current + (target - current) * t, where only x differs
        layer->transform().setPosition(p);
    }
    // Stored after the loop so all layers use the same camera movement.
    previousCamPos = camPos;
}

}  // namespace sidearm
