#pragma once
// Player input as components read it: named axes, the pointer, the selected UI element.
#include <string_view>

#include "host/Math.hpp"

namespace sidearm {

class Object;

/// What the player last played with: the screen's touch controls, a keyboard (and mouse), or a game controller.
enum class InputKind { Keys, Pad, Touch };

/// Input state for the current frame.
class Input {
public:
    virtual ~Input() = default;
    /// A named axis this frame ("Mouse ScrollWheel": the wheel's turn, 0 when still).
    virtual float axis(std::string_view name) const = 0;
    /// Pointer (mouse or last touch) in screen pixels, origin bottom left, y up.
    virtual Vec2 pointer() const = 0;
    /// The currently selected UI element, or null.
    virtual Object* selected() const = 0;
    /// Make an element the selected one (null clears); a button does so as it is pressed.
    virtual void setSelected(Object* o) = 0;
    /// The element last made selected since the previous frame ended (the button just pressed), or null.
    virtual Object* pressedThisFrame() const = 0;
    /// What the player pressed something with last (keys until anything else is used).
    virtual InputKind lastUsed() const = 0;
};

}  // namespace sidearm
