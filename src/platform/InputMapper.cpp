#include "platform/InputMapper.hpp"

#include <algorithm>

#include "engine/InputState.hpp"
#include "engine/World.hpp"
#include "host/Button.hpp"
#include "host/UIRect.hpp"
#include "platform/CanvasFit.hpp"

namespace sidearm {
namespace {

constexpr int kPointerSource = -1;  // the left mouse button as a holder of "Mouse Left"
constexpr int kSystemSource = -2;   // the system's own keys: apart from the keyboard and pads, so a held key is not released

// A button that is not interactable still takes presses when it has something to say about it (onRefused).
bool usable(const Button& b) {
    return (b.interactable || !b.onRefused.empty()) && b.enabled() && b.object().shown() && !b.object().removing();
}

bool hasKey(const Button& b, const std::string& key) { return std::find(b.keys.begin(), b.keys.end(), key) != b.keys.end(); }

}  // namespace

InputMapper::InputMapper(World& world) : world_(world) {}

Vec2 InputMapper::toCanvas(Vec2 screen, Vec2 screenSize) {
    // The rectangles are measured on the canvas of this very screen, even when it was resized since the last frame.
    const CanvasFit fit(screenSize, insets_);
    world_.setCanvas(fit.canvas());
    return fit.toCanvas(screen);
}

Button* InputMapper::buttonAt(Vec2 canvas) const {
    // Later objects draw on top, so the last hit in drawing order is the topmost.
    Button* top = nullptr;
    world_.forEachObject([&](Object& o) {
        auto* b = o.get<Button>();
        auto* rect = o.get<UIRect>();
        if (b && rect && usable(*b) && !rect->inWorld() && rect->box().contains(canvas)) top = b;
    });
    return top;
}

std::vector<Ref<Button>> InputMapper::buttonsKeyed(const std::string& key) const {
    std::vector<Ref<Button>> out;
    world_.forEachObject([&](Object& o) {
        for (auto& c : o.components())
            if (auto* b = dynamic_cast<Button*>(c.get()); b && usable(*b) && hasKey(*b, key)) out.emplace_back(b);
    });
    return out;
}

std::vector<Ref<Button>> InputMapper::buttonsNamed(const std::string& name) const {
    std::vector<Ref<Button>> out;
    world_.forEachObject([&](Object& o) {
        if (o.name() != name) return;
        for (auto& c : o.components())
            if (auto* b = dynamic_cast<Button*>(c.get()); b && usable(*b)) out.emplace_back(b);
    });
    return out;
}

bool InputMapper::controlExists(World& world, const std::string& name) {
    bool found = false;
    world.forEachObject([&](Object& o) {
        for (auto& c : o.components())
            if (auto* b = dynamic_cast<Button*>(c.get()); b && (o.name() == name || hasKey(*b, name))) found = true;
    });
    return found;
}

void InputMapper::pressAll(const std::vector<Ref<Button>>& buttons) {
    for (auto& r : buttons) {
        // An earlier press's bindings may have hidden or removed a later Button of the same control.
        if (Button* b = r.get(); b && usable(*b)) {
            b->press();
            if (listener_) listener_(*b, true, false);
        }
    }
}

void InputMapper::releaseAll(const std::vector<Ref<Button>>& buttons, bool click) {
    // A Button hidden while held is still released, so a walk control hidden mid-press does not latch.
    for (auto& r : buttons) {
        if (Button* b = r.get()) {
            b->release(click);
            if (listener_) listener_(*b, false, click);
        }
    }
}

void InputMapper::pointerDown(long id, Vec2 screen, Vec2 screenSize, bool leftMouse) {
    world_.inputState().noteHand();
    pointerUp(id, screen, screenSize);  // a lost release (focus change) must not leave a Button held
    world_.inputState().setLastUsed(leftMouse ? InputKind::Keys : InputKind::Touch);
    if (Button* b = buttonAt(toCanvas(screen, screenSize))) {
        pointers_[id] = b;
        pressAll({Ref<Button>(b)});
    } else if (leftMouse) {
        pointerFired_[id] = true;
        keyDown("Mouse Left", kPointerSource);
    }
}

void InputMapper::pointerUp(long id, Vec2 screen, Vec2 screenSize) {
    if (auto it = pointers_.find(id); it != pointers_.end()) {
        Ref<Button> held = it->second;
        pointers_.erase(it);
        bool over = false;
        if (Button* b = held.get())
            if (auto* rect = b->object().get<UIRect>()) over = rect->box().contains(toCanvas(screen, screenSize));
        releaseAll({held}, over);
    }
    if (pointerFired_.erase(id) > 0) keyUp("Mouse Left", kPointerSource);
}

void InputMapper::keyDown(const std::string& key, int source) {
    if (source != kSystemSource) {
        world_.inputState().noteHand();
        // The signs that teach the controls show what the player plays with; the system's keys are no hand.
        world_.inputState().setLastUsed(key.rfind("Pad ", 0) == 0 ? InputKind::Pad : InputKind::Keys);
    }
    auto& sources = keySources_[key];
    const bool first = sources.empty();
    if (!sources.insert(source).second || !first) return;  // key repeat, or already held by another source
    keyHeld_[key] = buttonsKeyed(key);
    pressAll(keyHeld_[key]);
}

void InputMapper::keyUp(const std::string& key, int source) {
    auto it = keySources_.find(key);
    if (it == keySources_.end() || it->second.erase(source) == 0 || !it->second.empty()) return;
    keySources_.erase(it);
    auto held = std::move(keyHeld_[key]);
    keyHeld_.erase(key);
    releaseAll(held, true);
}

void InputMapper::tapKey(const std::string& key) {
    keyDown(key, kSystemSource);
    keyUp(key, kSystemSource);
}

bool InputMapper::pressControl(const std::string& name) {
    releaseControl(name, false);  // pressing a control twice does not stack presses
    auto buttons = buttonsNamed(name);
    if (buttons.empty()) buttons = buttonsKeyed(name);
    if (buttons.empty()) return false;
    scripted_[name] = buttons;
    pressAll(buttons);
    return true;
}

void InputMapper::releaseControl(const std::string& name, bool click) {
    auto it = scripted_.find(name);
    if (it == scripted_.end()) return;
    auto held = std::move(it->second);
    scripted_.erase(it);
    releaseAll(held, click);
}

}  // namespace sidearm
