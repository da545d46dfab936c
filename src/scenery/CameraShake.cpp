#include "scenery/CameraShake.hpp"

#include "game/GameSettings.hpp"
#include "host/Camera.hpp"
#include "host/Host.hpp"
#include "host/Random.hpp"

namespace sidearm {

void CameraShake::fields(Fields<CameraShake>& f) {
    f.setting("mainCam", &CameraShake::mainCam).runtime("shakeAmount", &CameraShake::shakeAmount);
}

void CameraShake::onCreate() {
    if (!mainCam) mainCam = host().mainCamera();
}

void CameraShake::Shake(float amt, float length) {
    if (!GameSettings::read(host()).cameraShake) return;  // the player turned it off
    shakeAmount = amt;
    // A second shake adds its own schedule; the first stop ends both.
    invokeRepeating("DoShake", 0, 0.01f, [this] { DoShake(); });
    invoke("StopShake", length, [this] { StopShake(); });
}

void CameraShake::DoShake() {
    if (!(shakeAmount > 0) || !mainCam) return;
    Transform& t = mainCam->transform();
    const Vec3 p = t.position();
    const float r1 = host().random().range(0, 1);
    const float r2 = host().random().range(0, 1);
    // Each step starts where the last one left the camera, so it wanders while the shake lasts.
    t.setPosition({p.x + r1 * shakeAmount * 2 - shakeAmount, p.y + r2 * shakeAmount * 2 - shakeAmount, p.z});
}

void CameraShake::StopShake() {
    cancelInvoke("DoShake");
    if (mainCam) mainCam->transform().setLocalPosition({0, 0, 0});
}

}  // namespace sidearm
