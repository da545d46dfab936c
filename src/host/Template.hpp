#pragma once
// A reference to an object template (content/templates/NAME.json) that can be spawned.
#include <string>

namespace sidearm {

/// Names a template; the engine checks at load that it exists.
struct TemplateRef {
    std::string name;  ///< the template's file name without ".json"; empty means none
    /// Whether a template is named.
    explicit operator bool() const { return !name.empty(); }
    /// Same name.
    friend bool operator==(const TemplateRef&, const TemplateRef&) = default;
};

}  // namespace sidearm
