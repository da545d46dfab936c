#pragma once
// The Input service's state, written by the platform (SDL events or a scripted input file).
#include <map>
#include <string>
#include <string_view>

#include "host/Input.hpp"
#include "host/Ref.hpp"

namespace sidearm {

/// Axes, pointer and selection for the current frame.
class InputState final : public Input {
public:
    float axis(std::string_view name) const override;
    Vec2 pointer() const override { return pointer_; }
    Object* selected() const override { return selected_.get(); }
    void setSelected(Object* o) override { selected_ = pressed_ = o; }
    Object* pressedThisFrame() const override { return pressed_.get(); }
    InputKind lastUsed() const override { return lastUsed_; }
    /// Note what the player just pressed something with.
    void setLastUsed(InputKind kind) { lastUsed_ = kind; }

    /// Set an axis for this frame (the wheel sets "Mouse ScrollWheel").
    void setAxis(const std::string& name, float v) { axes_[name] = v; }
    /// Move the pointer (screen pixels, origin bottom left).
    void setPointer(Vec2 p) { pointer_ = p; }
    /// A player's hand did something: a key, a touch, a click or a controller button went down (the
    /// platform says so; scripted presses do not). The menu's demo waits for a quiet spell and ends on one.
    void noteHand() { ++hands_; }
    /// How many times a hand did something since the World was made.
    unsigned long hands() const { return hands_; }
    /// Zero the per-frame axes (the wheel) and forget the frame's press at the end of a frame.
    void endFrame() {
        pressed_ = nullptr;
        // Found by view: the name is too long to make as a string without an allocation every frame.
        if (auto it = axes_.find(std::string_view("Mouse ScrollWheel")); it != axes_.end()) axes_.erase(it);
    }

private:
    std::map<std::string, float, std::less<>> axes_;
    Vec2 pointer_{};
    Ref<Object> selected_;
    unsigned long hands_ = 0;
    Ref<Object> pressed_;
    InputKind lastUsed_ = InputKind::Keys;
};

}  // namespace sidearm
