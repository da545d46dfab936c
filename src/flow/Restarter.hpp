#pragma once
// A trigger area that starts the game over from the scene at position 1 of the scene list.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Sends the soldier back when it walks in; anything else passes unnoticed.
class Restarter final : public Component {
public:
    static constexpr const char* kName = "Restarter";
    static void fields(Fields<Restarter>& f);

    /// The soldier ("Player") entering loads scene position 1.
    void onTriggerEnter(Object& other) override;
};

}  // namespace sidearm
