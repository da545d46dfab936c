/*
 * Steers a character on its own object once a physics step, turning at two x bounds and asking for
 * a hop when the interval has passed and the ground test agrees.
 */
#include "player/PlatformerPatrol.hpp"

#include "host/Host.hpp"
#include "player/PlatformerCharacter2D.hpp"

namespace sidearm {

void PlatformerPatrol::fields(Fields<PlatformerPatrol>& f) {
    f.setting("minX", &PlatformerPatrol::minX)
        .setting("maxX", &PlatformerPatrol::maxX)
        .setting("pace", &PlatformerPatrol::pace)
        .setting("jumpInterval", &PlatformerPatrol::jumpInterval);
}

void PlatformerPatrol::onCreate() { character_ = object().get<PlatformerCharacter2D>(); }

void PlatformerPatrol::onPhysicsStep() {
    if (!character_) return;
    const float x = transform().position().x;
    // Between the bounds direction_ keeps its last value, so the figure walks on until it reaches
    // the other end.
    if (x >= maxX) direction_ = -1;
    if (x <= minX) direction_ = 1;
    sinceJump_ += host().deltaTime();
    // A hop waits for the ground, so one missed in the air comes on landing.
    const bool jump = jumpInterval > 0 && sinceJump_ >= jumpInterval && character_->isGrounded();
    // Reset only by a hop, so waiting time beyond the interval is dropped, not carried into the
    // next one.
    if (jump) sinceJump_ = 0;
    character_->Move(direction_ * pace, false, jump);
}

}  // namespace sidearm
