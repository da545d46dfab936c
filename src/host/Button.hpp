#pragma once
// A UI button. Mouse, touch, keys and game-controller buttons press the same button, so every
// way of playing reaches an operation by one path.
#include <string>
#include <vector>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Calls its bindings when pressed, released and clicked (released over itself).
class Button final : public Component {
public:
    /// The kind as scene files name it.
    static constexpr const char* kName = "Button";
    /// Declares its settings, run-time fields and button-bound operations to the registry.
    static void fields(Fields<Button>& f);

    bool interactable = true;        ///< selectable; a button that is not ignores presses
    std::vector<std::string> keys;   ///< keyboard keys and controller buttons ("A", "Left", "Space", "Pad A", "Mouse Left")
    std::vector<Binding> onPress;    ///< called when pressed
    std::vector<Binding> onRelease;  ///< called when released
    std::vector<Binding> onClick;    ///< called when released over the button (keys: on release)
    std::vector<Binding> onRefused;  ///< called instead of onPress while it is not interactable (a locked level says why)
    bool quiet = false;              ///< presses make no click (the playing controls, pressed all the time)

    /// Press: become the selected element, then run onPress; while not interactable, onRefused
    /// instead (when it has any).
    void press();
    /// Release: run onRelease, then onClick when the release counts as a click.
    void release(bool click = true);
    /// Whether it is held down.
    bool held() const { return held_; }

private:
    bool held_ = false;
};

}  // namespace sidearm
