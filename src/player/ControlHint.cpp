/*
 * Compares the input kind last used with the one on show and rewrites the label only when they
 * differ.
 */
#include "player/ControlHint.hpp"

#include "host/Host.hpp"
#include "host/Text.hpp"

namespace sidearm {

void ControlHint::fields(Fields<ControlHint>& f) {
    f.setting("label", &ControlHint::label)
        .setting("touch", &ControlHint::touch)
        .setting("keys", &ControlHint::keys)
        .setting("pad", &ControlHint::pad);
}

void ControlHint::onUpdate() {
    const InputKind kind = host().input().lastUsed();
    if (shown_ && kind == showing_) return;  // written only when the player's hands change
    Text* text = label.get();
    // Leaves before shown_ and showing_ change, so a line that could not be written is tried again
    // next frame.
    if (!text) return;
    shown_ = true;
    showing_ = kind;
    switch (kind) {
        case InputKind::Touch: text->text = touch; break;
        case InputKind::Pad: text->text = pad; break;
        case InputKind::Keys: text->text = keys; break;
    }
}

}  // namespace sidearm
