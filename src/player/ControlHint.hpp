#pragma once
// A sign in a level that teaches a control: it names the touch control, the key or the controller
// button, whichever the player pressed something with last.
#include <string>

#include "host/Component.hpp"
#include "host/Fields.hpp"
#include "host/Input.hpp"

namespace sidearm {

class Text;

/// Every frame: label shows touch, keys or pad, after what the player last played with.
class ControlHint final : public Component {
public:
    static constexpr const char* kName = "ControlHint";
    static void fields(Fields<ControlHint>& f);

    Ref<Text> label;    ///< the sign's text
    std::string touch;  ///< shown while the player plays on the touch screen
    std::string keys;   ///< shown while the player plays with keyboard and mouse
    std::string pad;    ///< shown while the player plays with a game controller

    /// The right line before the first frame draws.
    void onStart() override { onUpdate(); }
    /// Follows the player's hands.
    void onUpdate() override;

private:
    bool shown_ = false;  // a line has been written
    InputKind showing_ = InputKind::Keys;
};

}  // namespace sidearm
