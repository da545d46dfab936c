#pragma once
// An orthographic camera; the first shown one in the scene is the main camera.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Looks at the world from its object's position; orthographic size is half the view height.
class Camera final : public Component {
public:
    /// The kind as scene files name it.
    static constexpr const char* kName = "Camera";
    /// Declares its settings, run-time fields and button-bound operations to the registry.
    static void fields(Fields<Camera>& f);

    float orthographicSize = 5;              ///< half the visible height, in world units
    Color background{0.45f, 0.7f, 0.9f, 1};  ///< clear colour

    /// A world position in screen pixels (origin bottom left, y up) of the current screen.
    Vec2 worldToScreen(Vec3 world) const;
    /// A screen pixel position on the plane z = 0.
    Vec3 screenToWorld(Vec2 screen) const;
    /// The screen's size in pixels (the window's; headless: 1280 x 720).
    Vec2 screenSize() const { return screen_; }
    /// Set by the platform when the window changes.
    void setScreenSize(Vec2 s) { screen_ = s; }

private:
    Vec2 screen_{1280, 720};
};

}  // namespace sidearm
