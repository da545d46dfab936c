#pragma once
// A war plane's bomb: falls, hurts the player once per touch, and is gone shortly after.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Deals its damage itself, through the touched player's DamagePlayer.
class WarPlaneBomb final : public Component {
public:
    static constexpr const char* kName = "WarPlaneBomb";
    static void fields(Fields<WarPlaneBomb>& f);

    Ref<Object> ps;  ///< the explosion, a hidden part of the bomb until it hits

    void onStart() override;
    /// An object tagged "Player" sets it off, and so does the ground ("Ground", "aparat").
    void onTriggerEnter(Object& other) override;
    /// Once burst, holds still.
    void onPhysicsStep() override;

private:
    Sequence Destroyer();
    void burst();         // shows the blast, sounds it once, and removes the bomb shortly after
    bool burst_ = false;  // gone off: the ground sets it off no more, and it sounds only once
};

}  // namespace sidearm
