#pragma once
// Shows the mine button only while the soldier has mines to lay, so an empty control takes no room.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

class Player;

/// Every frame: button shown exactly while player's landmine count is above 0.
class MineControl final : public Component {
public:
    static constexpr const char* kName = "MineControl";
    static void fields(Fields<MineControl>& f);

    Ref<Player> player;  ///< whose mines count
    Ref<Object> button;  ///< the control shown or hidden (not this object: a hidden object gets no hooks)

    /// Matches the button to the count at once, before the first frame draws.
    void onStart() override { onUpdate(); }
    /// Matches the button to the count.
    void onUpdate() override;
};

}  // namespace sidearm
