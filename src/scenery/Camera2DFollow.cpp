#include "scenery/Camera2DFollow.hpp"

#include <cmath>

#include "host/Host.hpp"

namespace sidearm {

void Camera2DFollow::fields(Fields<Camera2DFollow>& f) {
    f.setting("target", &Camera2DFollow::target)
        .setting("damping", &Camera2DFollow::damping)
        .setting("lookAheadFactor", &Camera2DFollow::lookAheadFactor)
        .setting("lookAheadReturnSpeed", &Camera2DFollow::lookAheadReturnSpeed)
        .setting("lookAheadMoveThreshold", &Camera2DFollow::lookAheadMoveThreshold)
        .setting("yPosBoundary", &Camera2DFollow::yPosBoundary)
        .runtime("offsetZ", &Camera2DFollow::offsetZ)
        .runtime("lastTargetPosition", &Camera2DFollow::lastTargetPosition)
        .runtime("currentVelocity", &Camera2DFollow::currentVelocity)
        .runtime("lookAheadPos", &Camera2DFollow::lookAheadPos)
        .runtime("nextTimeToSearch", &Camera2DFollow::nextTimeToSearch);
}

void Camera2DFollow::measure() {
    lastTargetPosition = target->transform().position();
    offsetZ = transform().position().z - target->transform().position().z;
    object().detach();
    measured_ = true;
}

void Camera2DFollow::onStart() {
    if (target) measure();
}

void Camera2DFollow::onUpdate() {
    if (!target) {
        FindPlayer();
        return;
    }
    // A target found by a search after the first frame still needs its first measurement, or the
    // camera would spring to the target's own depth and jump from where it last stood.
    if (!measured_) measure();

    const Vec3 targetPos = target->transform().position();
    const float dt = host().deltaTime();
    const float xMoveDelta = targetPos.x - lastTargetPosition.x;
    if (std::fabs(xMoveDelta) > lookAheadMoveThreshold) {
        lookAheadPos = {lookAheadFactor * (xMoveDelta < 0 ? -1.f : 1.f), 0, 0};
    } else {
        const float step = lookAheadReturnSpeed * dt;
        const float dist = lookAheadPos.length();
        lookAheadPos = dist == 0 || dist <= step ? Vec3{} : lookAheadPos - lookAheadPos * (step / dist);
    }

    const Vec3 aheadTarget = targetPos + lookAheadPos + Vec3{0, 0, offsetZ};
    Vec3 newPos = transform().position();
    // The spring divides by its time step and smoothing time: at a paused frame the camera simply
    // stays, and without damping it sits on the target.
    if (dt > 0) {
        if (damping > 0) {
            newPos = smoothDamp(newPos, aheadTarget, currentVelocity, damping, dt);
        } else {
            newPos = aheadTarget;
            currentVelocity = {};
        }
    }
    if (newPos.y < yPosBoundary) newPos.y = yPosBoundary;
    transform().setPosition(newPos);
    lastTargetPosition = targetPos;
}

void Camera2DFollow::FindPlayer() {
    const float now = static_cast<float>(host().gameTime());
    if (nextTimeToSearch > now) return;
    if (Object* p = host().findByTag("Player")) target = p;
    nextTimeToSearch = now + 0.5f;
}

}  // namespace sidearm
