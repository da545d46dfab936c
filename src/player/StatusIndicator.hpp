#pragma once
// The health bar: the horizontal scale of its fill follows the share of health left.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

class UIRect;

/// Shows the soldier's health as the width of a fill rectangle.
class StatusIndicator final : public Component {
public:
    static constexpr const char* kName = "StatusIndicator";
    static void fields(Fields<StatusIndicator>& f);

    Ref<UIRect> healthBarRect;  ///< the fill whose horizontal scale shows the health

    /// Reports a missing fill.
    void onStart() override;
    /// Scale the fill to _cur / _max horizontally, keeping its other scales.
    void SetHealth(int _cur, int _max);
};

}  // namespace sidearm
