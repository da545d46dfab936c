#pragma once
// Pausing a level: the pause button, Escape (or a phone's back) and the window losing focus or the
// app going to the background all come here, so the pause panel and the time scale agree.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Sits on the game master's object; its operations are bound to the pause controls.
class PauseControl final : public Component {
public:
    static constexpr const char* kName = "PauseControl";
    static void fields(Fields<PauseControl>& f);

    Ref<Object> pausePanel;     ///< shown while paused
    Ref<Object> settingsPanel;  ///< opened from the pause panel; Back closes it first

    /// Stop the game (time scale 0) and show the pause panel.
    void Open();
    /// Hide the panels and run the game again (time scale 1).
    void Close();
    /// Escape or back: close the settings, else close the pause panel, else open it.
    void Back();
    /// The window lost focus or the app went to the background: pause, never resume.
    void FocusLost();
};

}  // namespace sidearm
