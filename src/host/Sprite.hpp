#pragma once
// The drawing of an object: a coloured shape of our own art, mirrored by the object's facing.
#include <array>
#include <string>

#include "host/Component.hpp"
#include "host/Fields.hpp"
#include "host/SpriteSheet.hpp"

namespace sidearm {

/// The outline a Sprite fills; stripes are a box in eight bands that its texture offset slides.
enum class SpriteShape { Box, Circle, Triangle, Stripes };
/// The names scene files give SpriteShape, in enum order.
constexpr std::array<const char*, 4> choiceNames(SpriteShape) { return {"box", "circle", "triangle", "stripes"}; }

/// A flat shape drawn at the object's transform.
class Sprite final : public Component {
public:
    /// The kind as scene files name it.
    static constexpr const char* kName = "Sprite";
    /// Declares its settings, run-time fields and button-bound operations to the registry.
    static void fields(Fields<Sprite>& f);

    SpriteShape shape = SpriteShape::Box;  ///< "box", "circle", "triangle" or "stripes"
    Vec2 size{1, 1};                       ///< in world units, before the object's scale
    Vec2 offset{};                         ///< centre relative to the object
    Color color{};                         ///< fill colour
    int order = 0;                         ///< higher draws later (on top)
    Vec2 textureOffset{};                  ///< scrolls a patterned shape ("stripes") or a sheet's picture (in repeats)
    SheetRef sheet;       ///< a picture of content/art drawn instead of the shape; clips follow the Animator's flags
    Vec2 tile{};          ///< world units per repeat of the picture along x and y; 0 stretches it over size
    bool flipX = false;   ///< draws the picture mirrored left to right
    std::string bobWith;  ///< an Animator flag ("run"): while the nearest Animator at or above holds it, the sprite bobs
};

}  // namespace sidearm
