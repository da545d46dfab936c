#pragma once
// A UI text.
#include <string>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Shows a line of text inside the object's UIRect.
class Text final : public Component {
public:
    /// The kind as scene files name it.
    static constexpr const char* kName = "Text";
    /// Declares its settings, run-time fields and button-bound operations to the registry.
    static void fields(Fields<Text>& f);

    std::string text;             ///< what is shown
    int fontSize = 28;            ///< canvas pixels
    Color color{1, 1, 1, 1};      ///< text colour
    std::string align = "center"; ///< "left", "center" or "right"
};

}  // namespace sidearm
