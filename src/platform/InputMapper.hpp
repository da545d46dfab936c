#pragma once
// One path from a player's hand to an operation: pointer presses, keys, controller buttons and
// scripted presses all end in Button::press()/release() of the scene's on-screen buttons.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/Math.hpp"
#include "host/Ref.hpp"
#include "platform/CanvasFit.hpp"

namespace sidearm {

class World;
class Button;

/// Turns input events into presses and releases of the World's Buttons.
class InputMapper final {
public:
    /// Told of every press (pressed true) and release the mapper gives a Button; click tells a release over it.
    using Listener = std::function<void(Button&, bool pressed, bool click)>;

    explicit InputMapper(World& world);
    /// Pixels of each screen edge a notch or rounded corner covers, as the canvas is drawn with.
    void setInsets(ScreenInsets insets) { insets_ = insets; }

    /// Listen to presses and releases (the input recorder).
    void setListener(Listener l) { listener_ = std::move(l); }

    /// A pointer (the mouse, or one finger by id) goes down at screen pixels (origin bottom left) on a
    /// screen of that size. It presses the topmost shown, interactable Button under it; with none
    /// there, a left mouse button presses the Buttons keyed "Mouse Left".
    void pointerDown(long id, Vec2 screen, Vec2 screenSize, bool leftMouse);
    /// That pointer comes up: its Button is released, with a click when the pointer is still over it.
    void pointerUp(long id, Vec2 screen, Vec2 screenSize);

    /// A key or controller button goes down; source tells holders of one name apart (the pad's d-pad
    /// and its stick both hold "Pad Left"), so the Buttons are released only when the last holder lets go.
    void keyDown(const std::string& key, int source = 0);
    /// A key or controller button comes up.
    void keyUp(const std::string& key, int source = 0);
    /// A key goes down and up at once (the system's own keys, such as kFocusLost).
    void tapKey(const std::string& key);

    /// The key the platform taps when the window loses focus or the app goes to the background.
    static constexpr const char* kFocusLost = "Focus Lost";

    /// Press a control by name: the Buttons on objects of that name, else those whose keys name it.
    /// False when no shown, interactable Button answers to it.
    bool pressControl(const std::string& name);
    /// Release what pressControl(name) pressed.
    void releaseControl(const std::string& name, bool click = true);

    /// Whether any Button of the scene (shown or not) carries that control name.
    static bool controlExists(World& world, const std::string& name);
    /// The topmost shown, interactable Button of the canvas under a canvas point, or null (those hung in the world take no
    /// pointer).
    Button* buttonAt(Vec2 canvas) const;

private:
    ScreenInsets insets_;
    Vec2 toCanvas(Vec2 screen, Vec2 screenSize);
    std::vector<Ref<Button>> buttonsKeyed(const std::string& key) const;
    std::vector<Ref<Button>> buttonsNamed(const std::string& name) const;
    void pressAll(const std::vector<Ref<Button>>& buttons);
    void releaseAll(const std::vector<Ref<Button>>& buttons, bool click);

    World& world_;
    Listener listener_;
    std::map<long, Ref<Button>> pointers_;                      // the Button each pointer holds
    std::map<long, bool> pointerFired_;                         // pointers that hold the "Mouse Left" key
    std::map<std::string, std::set<int>> keySources_;           // who holds each key down
    std::map<std::string, std::vector<Ref<Button>>> keyHeld_;   // the Buttons each held key pressed
    std::map<std::string, std::vector<Ref<Button>>> scripted_;  // the Buttons each scripted control pressed
};

}  // namespace sidearm
