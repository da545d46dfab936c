#include "enemies/Lazer.hpp"

#include <cmath>

#include "audio/AudioManager.hpp"
#include "host/BoxCollider.hpp"
#include "host/Host.hpp"
#include "host/ParticleEffect.hpp"

namespace sidearm {

namespace {
constexpr float kOnPhase = 0.6f;
}

void Lazer::fields(Fields<Lazer>& f) {
    f.runtime("cld", &Lazer::cld).setting("timer", &Lazer::timer).runtime("cldbool", &Lazer::cldbool).setting("ps", &Lazer::ps);
}

void Lazer::onStart() {
    cld = object().get<BoxCollider>();
    startSequence(coltimer());
}

void Lazer::onUpdate() {
    // The area follows the switch a frame behind the beam, at the next update.
    if (cldbool) {
        if (cld) cld->setEnabled(true);
    } else {
        if (cld) cld->setEnabled(false);
        if (ps) ps->stop();
    }
}

bool Lazer::nearThePlayer() {
    // A level holds many lasers; only those on the player's screen are heard.
    constexpr float kHeardWithin = 16;
    const Object* player = host().findByTag("Player");
    return player && std::fabs(player->transform().position().x - transform().position().x) < kHeardWithin;
}

Sequence Lazer::coltimer() {
    co_await seconds(timer);
    for (;;) {
        cldbool = true;
        if (ps) ps->play();
        if (nearThePlayer()) AudioManager::Play("Laser");
        co_await seconds(kOnPhase);
        cldbool = false;
        co_await nextFrame();
        co_await seconds(timer);
    }
}

}  // namespace sidearm
