/*
 * Compares the button's own shown flag with whether landmine is above 0 and writes it only when
 * they differ.
 */
#include "player/MineControl.hpp"

#include "player/Player.hpp"

namespace sidearm {

void MineControl::fields(Fields<MineControl>& f) {
    f.setting("player", &MineControl::player).setting("button", &MineControl::button);
}

void MineControl::onUpdate() {
    if (!player || !button) return;
    const bool any = player->landmine > 0;
    if (button->shownSelf() != any) button->setShown(any);
}

}  // namespace sidearm
