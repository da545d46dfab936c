/*
 * Opens a box on the player's first collision, shows the effect, then pays coins through the
 * LevelFlow on "_GM" and lets the player pass. The opening_ flag links the collision handler to
 * the sequence and blocks a second payout.
 */
#include "enemies/goldbox.hpp"

#include "audio/AudioManager.hpp"
#include "game/LevelFlow.hpp"
#include "host/Animator.hpp"
#include "host/BoxCollider.hpp"
#include "host/Host.hpp"

namespace sidearm {

namespace {
constexpr int kReward = 50;
constexpr float kPassableAfter = 0.3f;
}  // namespace

void goldbox::fields(Fields<goldbox>& f) { f.runtime("animator", &goldbox::animator).setting("ps", &goldbox::ps); }

void goldbox::onStart() { animator = object().get<Animator>(); }

void goldbox::onCollisionEnter(Object& other) {
    if (!other.hasTag("Player") || opening_) return;
    // Set before the sequence starts, because openbox clears it when there is no LevelFlow;
    // setting it afterwards could undo that.
    opening_ = true;
    if (animator) animator->setBool("open", true);
    if (ps) ps->setShown(true);
    startSequence(openbox());
}

Sequence goldbox::openbox() {
    Object* gmObject = host().findByName("_GM");
    auto* flow = gmObject ? gmObject->get<LevelFlow>() : nullptr;
    if (!flow) {
        // Nothing paid and nothing more: the box stays solid, and a later touch may try again.
        opening_ = false;
        co_return;
    }
    AudioManager::Play("GoldBox");
    flow->CoinAdd(kReward);
    co_await seconds(kPassableAfter);
    if (auto* box = object().get<BoxCollider>()) box->setEnabled(false);
    if (ps) host().remove(*ps);
}

}  // namespace sidearm
