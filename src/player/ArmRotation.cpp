/*
 * Each frame takes the angle from the arm to the pointer in screen space and sets it as the
 * object's rotation about z; without a main camera the rotation stays.
 */
#include "player/ArmRotation.hpp"

#include <cmath>

#include "host/Camera.hpp"
#include "host/Host.hpp"
#include "host/Input.hpp"

namespace sidearm {

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
}

void ArmRotation::fields(Fields<ArmRotation>& f) { f.setting("rotationOffset", &ArmRotation::rotationOffset); }

void ArmRotation::onUpdate() {
    const Camera* cam = host().mainCamera();
    if (!cam) return;
    const Vec2 pointer = host().input().pointer();
    const Vec2 arm = cam->worldToScreen(transform().position());
    // A pointer offset of (100, 100) gives 45 degrees; a rotationOffset of 90 then turns it to
    // -45.
    const float angle = std::atan2(pointer.y - arm.y, pointer.x - arm.x) * kDegreesPerRadian;
    // World rotation, so the soldier's facing turn does not mirror the aim.
    transform().setRotation(Quat::fromEuler({0, 0, angle - static_cast<float>(rotationOffset)}));
}

}  // namespace sidearm
