#pragma once
// A UI text.
#include <array>
#include <string>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Where a line of text sits across its rectangle.
enum class TextAlign { Left, Center, Right };
/// The names scene files give TextAlign, in enum order.
constexpr std::array<const char*, 3> choiceNames(TextAlign) { return {"left", "center", "right"}; }

/// Shows a line of text inside the object's UIRect.
class Text final : public Component {
public:
    /// The kind as scene files name it.
    static constexpr const char* kName = "Text";
    /// Declares its settings, run-time fields and button-bound operations to the registry.
    static void fields(Fields<Text>& f);

    std::string text;                     ///< what is shown
    int fontSize = 28;                    ///< canvas pixels
    Color color{1, 1, 1, 1};              ///< text colour
    TextAlign align = TextAlign::Center;  ///< "left", "center" or "right"
};

}  // namespace sidearm
