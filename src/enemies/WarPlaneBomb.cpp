#include "enemies/WarPlaneBomb.hpp"

#include "audio/AudioManager.hpp"
#include "host/Body.hpp"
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
    if (other.hasTag("Player")) {
        burst();
        // Something tagged "Player" that is not the soldier (a decoy, a broken scene) only sets it off.
        if (auto* player = other.get<Player>()) player->DamagePlayer(kDamage);
        return;
    }
    // A miss bursts where it lands, rather than sinking out of sight; the blast still hurts a soldier
    // that runs into it before it is gone.
    if (!burst_ && (other.hasTag("Ground") || other.hasTag("aparat"))) burst();
}

void WarPlaneBomb::onPhysicsStep() {
    if (!burst_) return;
    if (Body* body = object().get<Body>()) body->setVelocity({0, 0});  // the blast stays where it went off
}

void WarPlaneBomb::burst() {
    if (ps) ps->setShown(true);
    if (!burst_) AudioManager::Play("Explosion");
    burst_ = true;
    host().remove(object(), kRemoveAfterHit);
}

Sequence WarPlaneBomb::Destroyer() {
    co_await seconds(kLifetime);
    host().remove(object());
}

}  // namespace sidearm
