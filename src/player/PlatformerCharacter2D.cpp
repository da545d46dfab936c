/*
 * Keeps one ground flag that links two entry points: onPhysicsStep tests a small circle at the
 * feet and stores the result, and Move, called by a driver, reads it to allow steering and jumps.
 * Both tell the Animator what they decided, and Move reads its "Crouch" flag back. The child
 * objects and the Animator are looked up on creation, and most uses of them tolerate a missing
 * one. Before play, a load check refuses a ground mask that could never match.
 */
#include "player/PlatformerCharacter2D.hpp"

#include <cmath>

#include "audio/AudioManager.hpp"
#include "host/Animator.hpp"
#include "host/Body.hpp"
#include "host/Host.hpp"
#include "host/Log.hpp"
#include "host/Physics.hpp"

namespace sidearm {

void PlatformerCharacter2D::fields(Fields<PlatformerCharacter2D>& f) {
    f.runtime("facingRight", &PlatformerCharacter2D::facingRight)
        .setting("maxSpeed", &PlatformerCharacter2D::maxSpeed)
        .setting("jumpForce", &PlatformerCharacter2D::jumpForce)
        .setting("crouchSpeed", &PlatformerCharacter2D::crouchSpeed)
        .setting("airControl", &PlatformerCharacter2D::airControl)
        .setting("whatIsGround", &PlatformerCharacter2D::whatIsGround)
        .setting("landingSoundName", &PlatformerCharacter2D::landingSoundName)
        .runtime("audioManager", &PlatformerCharacter2D::audioManager)
        .runtime("groundCheck", &PlatformerCharacter2D::groundCheck)
        .runtime("grounded", &PlatformerCharacter2D::grounded)
        .runtime("ceilingCheck", &PlatformerCharacter2D::ceilingCheck)
        .runtime("anim", &PlatformerCharacter2D::anim)
        .runtime("playerGraphics", &PlatformerCharacter2D::playerGraphics)
        .check(&PlatformerCharacter2D::checkGroundMask);
}

std::optional<LoadProblem> PlatformerCharacter2D::checkGroundMask(const LoadView& view) {
    // A template is checked alone, without the ground it will stand on.
    if (view.isTemplate()) return std::nullopt;
    // A missing setting counts as mask 0, which matches no layer, so the scene is refused.
    const std::uint32_t mask = static_cast<std::uint32_t>(view.intSetting("whatIsGround").value_or(0));
    const int self = view.self();
    // Climbs the parents from o until it meets the figure or passes the root, where the index
    // turns negative.
    auto ownPart = [&](int o) {
        for (; o >= 0; o = view.parent(o))
            if (o == self) return true;
        return false;
    };
    for (int o = 0; o < view.objectCount(); ++o) {
        // The range test must come before the shift, since shifting a 32-bit value by a negative
        // count or by 32 and more is undefined. Mask 256 accepts layer 8 alone, as 256 >> 8 is 1.
        if (ownPart(o) || view.layer(o) < 0 || view.layer(o) >= 32 || !(mask >> view.layer(o) & 1u)) continue;
        for (const char* kind : {"BoxCollider", "CircleCollider", "PolygonCollider"})
            if (view.carries(o, kind)) return std::nullopt;
    }
    // Standing on nothing, the figure would float where it starts and never walk.
    return LoadProblem{self, "whatIsGround " + std::to_string(mask) + " matches no collider of the scene but the figure's own"};
}

void PlatformerCharacter2D::onCreate() {
    groundCheck = object().findChild("GroundCheck");
    ceilingCheck = object().findChild("CeilingCheck");
    anim = object().get<Animator>();
    playerGraphics = object().findChild("Graphics");
    if (!playerGraphics) host().log().error("Graphics not found!");
}

void PlatformerCharacter2D::onStart() {
    audioManager = AudioManager::instance;
    if (!audioManager) host().log().error("No audiomanager found!");
}

bool PlatformerCharacter2D::overlaps(const Ref<Object>& centre, float radius) {
    if (!centre) return false;
    // The figure's own collider always overlaps a test circle at its feet; only other ground counts.
    return host().physics().overlapCircle(centre->transform().position().xy(), radius, static_cast<std::uint32_t>(whatIsGround),
                                          &object());
}

void PlatformerCharacter2D::onPhysicsStep() {
    const bool wasGrounded = grounded;
    // The old value is saved first so that the sound plays only on the change from air to ground.
    // As grounded starts false, a figure that begins on the ground also plays it at its first
    // step.
    grounded = overlaps(groundCheck, groundedRadius);
    if (anim) anim->setBool("Ground", grounded);
    if (grounded && !wasGrounded && audioManager) audioManager->PlaySound(landingSoundName);
    Body* body = object().get<Body>();
    if (anim && body) anim->setFloat("vSpeed", body->velocity().y);
}

void PlatformerCharacter2D::Move(float move, bool crouch, bool jump) {
    // A figure that was crouching stays down while something of the ground mask overlaps its
    // ceiling check, even though the driver has let go of crouch.
    if (!crouch && anim && anim->getBool("Crouch")) crouch = overlaps(ceilingCheck, ceilingRadius);
    if (anim) anim->setBool("Crouch", crouch);
    Body* body = object().get<Body>();
    if (grounded || airControl) {
        // Scaled before both uses, so animation and speed agree: full input while crouching is
        // 0.36, which at maxSpeed 10 runs at 3.6.
        if (crouch) move *= crouchSpeed;
        if (anim) anim->setFloat("Speed", std::fabs(move));
        if (body) body->setVelocity({move * maxSpeed, body->velocity().y});
        // A move of 0 matches neither case, so a standing figure keeps its facing.
        if ((move > 0 && !facingRight) || (move < 0 && facingRight)) Flip();
    }
    if (grounded && jump) {
        // Only the Animator's flag is cleared here; grounded keeps its value until the next ground
        // test.
        if (anim) anim->setBool("Ground", false);
        if (body) body->addForce({0, jumpForce});
    }
}

// Mirrors the graphics child by negating its x scale, leaving the figure's own transform and its
// check points alone.
void PlatformerCharacter2D::Flip() {
    facingRight = !facingRight;
    if (!playerGraphics) return;  // reported on creation
    Vec3 s = playerGraphics->transform().localScale();
    s.x = -s.x;
    playerGraphics->transform().setLocalScale(s);
}

}  // namespace sidearm
