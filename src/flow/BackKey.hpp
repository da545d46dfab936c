#pragma once
// What Escape (or a phone's back) does in the menu: close the panel on top, or, with none open, ask
// before quitting.
#include <vector>

#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Bound to a keyed button; Back() hides the last shown of panels, or shows fallback when none is.
class BackKey final : public Component {
public:
    static constexpr const char* kName = "BackKey";
    static void fields(Fields<BackKey>& f);

    std::vector<Ref<Object>> panels;  ///< the panels Back closes, the one drawn on top last
    Ref<Object> fallback;             ///< shown when none of them is (the quit question)

    /// Close the topmost open panel, or open the fallback.
    void Back();
    /// Whether any of the panels is open.
    bool anyOpen() const;
};

}  // namespace sidearm
