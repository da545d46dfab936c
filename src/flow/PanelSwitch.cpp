/*
 * Show and Hide each set the panel's shown state outright instead of toggling it; without a panel
 * they do nothing.
 */
#include "flow/PanelSwitch.hpp"

namespace sidearm {

void PanelSwitch::fields(Fields<PanelSwitch>& f) {
    f.setting("panel", &PanelSwitch::panel).op("Show", &PanelSwitch::Show).op("Hide", &PanelSwitch::Hide);
}

void PanelSwitch::Show() {
    if (panel) panel->setShown(true);
}

void PanelSwitch::Hide() {
    if (panel) panel->setShown(false);
}

}  // namespace sidearm
