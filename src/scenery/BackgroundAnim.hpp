#pragma once
// Scrolls the picture of its object's sprite endlessly with the game clock.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Sets the sprite's vertical texture offset to game time times speed, wrapped into one repeat.
class BackgroundAnim final : public Component {
public:
    static constexpr const char* kName = "BackgroundAnim";
    static void fields(Fields<BackgroundAnim>& f);

    float speed = 0.5f;  ///< texture lengths per second of game time

    /// Moves the texture offset.
    void onLateUpdate() override;
};

}  // namespace sidearm
