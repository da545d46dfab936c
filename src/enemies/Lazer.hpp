#pragma once
// A laser hazard: its trigger area is on for 0.6 seconds, then off for a set time, over and over.
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

class BoxCollider;
class ParticleEffect;

/// Switches its own box trigger (tagged "lazer") on and off; the player's contact handler deals the damage.
class Lazer final : public Component {
public:
    static constexpr const char* kName = "Lazer";
    static void fields(Fields<Lazer>& f);

    Ref<BoxCollider> cld;    ///< the laser's own trigger area, taken on the first frame
    float timer = 2;         ///< seconds of each off phase
    bool cldbool = false;    ///< whether the area should be on; applied every frame
    Ref<ParticleEffect> ps;  ///< the beam effect

    void onStart() override;
    void onUpdate() override;

private:
    Sequence coltimer();
    bool nearThePlayer();  // on the player's screen, so its switching on is heard
};

}  // namespace sidearm
