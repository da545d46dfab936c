#pragma once
// A general platformer figure: ground test, landing sound, and one steering step (Move) for a driver.
#include <cstdint>
#include <optional>
#include <string>

#include "host/Component.hpp"
#include "host/Fields.hpp"
#include "host/LoadCheck.hpp"

namespace sidearm {

class Animator;
class AudioManager;

/// Tests for ground every physics step and reports it to the figure's Animator; Move runs, crouches and jumps.
class PlatformerCharacter2D final : public Component {
public:
    static constexpr const char* kName = "PlatformerCharacter2D";
    static void fields(Fields<PlatformerCharacter2D>& f);
    /// Refuses a scene where whatIsGround names no layer that a collider of the scene (but the figure's
    /// own) is on.
    static std::optional<LoadProblem> checkGroundMask(const LoadView& view);

    bool facingRight = true;                            ///< toggled by Flip
    float maxSpeed = 10;                                ///< horizontal speed at full input
    float jumpForce = 400;                              ///< upward force of a jump, for one physics step
    float crouchSpeed = 0.36f;                          ///< input factor while crouching
    bool airControl = false;                            ///< steerable in the air
    std::int32_t whatIsGround = 0;                      ///< layer mask (bit n = layer n) of ground and ceiling
    std::string landingSoundName = "LandingFootsteps";  ///< played on landing

    /// Radius of the ground test.
    static constexpr float groundedRadius = 0.2f;
    /// Radius of the ceiling test.
    static constexpr float ceilingRadius = 0.01f;

    /// Finds the children "GroundCheck", "CeilingCheck", "Graphics" and the Animator.
    void onCreate() override;
    /// Takes the audio manager.
    void onStart() override;
    /// Ground test and its reports.
    void onPhysicsStep() override;

    /// One step of steering: move in -1..1, crouch, jump.
    void Move(float move, bool crouch, bool jump);
    /// Turns the figure.
    void Flip();

    /// The result of the last ground test.
    bool isGrounded() const { return grounded; }

private:
    bool overlaps(const Ref<Object>& centre, float radius);

    Ref<AudioManager> audioManager;
    Ref<Object> groundCheck;
    bool grounded = false;
    Ref<Object> ceilingCheck;
    Ref<Animator> anim;
    Ref<Object> playerGraphics;
};

}  // namespace sidearm
