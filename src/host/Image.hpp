#pragma once
// A UI image: a coloured rectangle, optionally filled only in part.
#include <string>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Fills the object's UIRect with a colour; fillAmount 0..1 shows part of it.
class Image final : public Component {
public:
    /// The kind as scene files name it.
    static constexpr const char* kName = "Image";
    /// Declares its settings, run-time fields and button-bound operations to the registry.
    static void fields(Fields<Image>& f);

    Color color{1, 1, 1, 1};           ///< fill colour
    float fillAmount = 1;              ///< share shown, 0..1
    std::string fill = "horizontal";   ///< "horizontal" (from the left) or "radial" (a clock sweep)
    std::string shape = "box";         ///< "box", "circle", "arrowLeft", "arrowRight", "arrowUp"
};

}  // namespace sidearm
