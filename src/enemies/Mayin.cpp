#include "enemies/Mayin.hpp"

#include "audio/AudioManager.hpp"
#include "host/CircleCollider.hpp"
#include "host/Host.hpp"

namespace sidearm {

namespace {
constexpr float kRemoveAfter = 1;
}

void Mayin::fields(Fields<Mayin>& f) { f.setting("ps", &Mayin::ps).setting("cl", &Mayin::cl); }

void Mayin::onCollisionEnter(Object& other) {
    if (!other.hasTag("Enemy")) return;
    // Every enemy contact opens the circle again (an enemy closes it when hit).
    if (cl) cl->setEnabled(true);
    if (ps) ps->setShown(true);
    if (detonated_) return;
    detonated_ = true;
    AudioManager::Play("Explosion");
    host().remove(object(), kRemoveAfter);
}

}  // namespace sidearm
