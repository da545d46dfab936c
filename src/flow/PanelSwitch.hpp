#pragma once
// Opens and closes a panel from a button: the pause panel has no operation of its own to show it.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Shows or hides one panel object; sits on the button that does it.
class PanelSwitch final : public Component {
public:
    static constexpr const char* kName = "PanelSwitch";
    static void fields(Fields<PanelSwitch>& f);

    Ref<Object> panel;  ///< the panel shown or hidden

    /// Show the panel.
    void Show();
    /// Hide the panel.
    void Hide();
};

}  // namespace sidearm
