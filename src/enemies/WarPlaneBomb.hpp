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
    /// An object tagged "Player" sets it off.
    void onTriggerEnter(Object& other) override;

private:
    Sequence Destroyer();
};

}  // namespace sidearm
