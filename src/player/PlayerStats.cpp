#include "player/PlayerStats.hpp"

#include <algorithm>

namespace sidearm {

void PlayerStats::fields(Fields<PlayerStats>& f) {
    f.setting("maxHealth", &PlayerStats::maxHealth)
        .runtime("_curHealth", &PlayerStats::_curHealth)
        .setting("healthRegenRate", &PlayerStats::healthRegenRate);
}

void PlayerStats::setCurHealth(std::int32_t value) {
    // Not std::clamp: a non-positive maximum would be undefined there; here it simply reads 0.
    _curHealth = std::max<std::int32_t>(0, std::min(value, maxHealth));
}

void PlayerStats::onCreate() {
    // A record from an unloaded scene reads as none, so the new scene's record takes over.
    if (!instance) instance = this;
}

}  // namespace sidearm
