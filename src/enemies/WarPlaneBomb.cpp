#include "enemies/WarPlaneBomb.hpp"

#include "host/Host.hpp"
#include "player/Player.hpp"

namespace sidearm {

namespace {
constexpr float kLifetime = 8.12f;
constexpr float kRemoveAfterHit = 0.5f;
constexpr int kDamage = 150;
}  // namespace

void WarPlaneBomb::fields(Fields<WarPlaneBomb>& f) { f.setting("ps", &WarPlaneBomb::ps); }

void WarPlaneBomb::onStart() { startSequence(Destroyer()); }

void WarPlaneBomb::onTriggerEnter(Object& other) {
    if (!other.hasTag("Player")) return;
    if (ps) ps->setShown(true);
    // Something tagged "Player" that is not the soldier (a decoy, a broken scene) only sets it off.
    if (auto* player = other.get<Player>()) player->DamagePlayer(kDamage);
    host().remove(object(), kRemoveAfterHit);
}

Sequence WarPlaneBomb::Destroyer() {
    co_await seconds(kLifetime);
    host().remove(object());
}

}  // namespace sidearm
