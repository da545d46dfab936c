#pragma once
// Drives a PlatformerCharacter2D to and fro between two places on x, hopping now and then: the
// figure that strolls across the menu's backdrop.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

class PlatformerCharacter2D;

/// Calls Move on its object's PlatformerCharacter2D every physics step.
class PlatformerPatrol final : public Component {
public:
    static constexpr const char* kName = "PlatformerPatrol";
    static void fields(Fields<PlatformerPatrol>& f);

    float minX = -10;        ///< turns right at or left of this world x
    float maxX = 10;         ///< turns left at or right of this world x
    float pace = 0.4f;       ///< input given to Move, 0..1
    float jumpInterval = 3;  ///< seconds of game time between hops; 0 never hops

    /// Finds the character.
    void onCreate() override;
    /// One step of steering.
    void onPhysicsStep() override;

private:
    Ref<PlatformerCharacter2D> character_;
    float direction_ = 1;
    float sinceJump_ = 0;
};

}  // namespace sidearm
