#pragma once
// An enemy's shot: keeps the velocity its shooter gave it and lives a little over a tenth of a second.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

/// Expires on its own or on ground tagged "aparat"; the player's contact handler deals the damage.
class eBullet final : public Component {
public:
    static constexpr const char* kName = "eBullet";
    static void fields(Fields<eBullet>& f);

    float speed = 150;  ///< the shooters' launch speed, kept for the scene's reference only

    void onStart() override;
    /// Ground tagged "aparat" stops the shot.
    void onTriggerEnter(Object& other) override;

private:
    Sequence Destroyer();
};

}  // namespace sidearm
