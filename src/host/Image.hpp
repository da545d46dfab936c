#pragma once
// A UI image: a coloured rectangle, optionally filled only in part.
#include <array>
#include <string>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// How an Image shows part of itself: from the left, or as a clock sweep.
enum class ImageFill { Horizontal, Radial };
/// The names scene files give ImageFill, in enum order.
constexpr std::array<const char*, 2> choiceNames(ImageFill) { return {"horizontal", "radial"}; }
/// The outline an Image fills inside its rectangle; arrows point the way they are named.
enum class ImageShape { Box, Circle, ArrowLeft, ArrowRight, ArrowUp };
/// The names scene files give ImageShape, in enum order.
constexpr std::array<const char*, 5> choiceNames(ImageShape) { return {"box", "circle", "arrowLeft", "arrowRight", "arrowUp"}; }

/// Fills the object's UIRect with a colour; fillAmount 0..1 shows part of it.
class Image final : public Component {
public:
    /// The kind as scene files name it.
    static constexpr const char* kName = "Image";
    /// Declares its settings, run-time fields and button-bound operations to the registry.
    static void fields(Fields<Image>& f);

    Color color{1, 1, 1, 1};                 ///< fill colour
    float fillAmount = 1;                    ///< share shown, 0..1
    ImageFill fill = ImageFill::Horizontal;  ///< "horizontal" (from the left) or "radial" (a clock sweep)
    ImageShape shape = ImageShape::Box;      ///< "box", "circle", "arrowLeft", "arrowRight", "arrowUp"
};

}  // namespace sidearm
