// The soldier's health share: damage and healing, regeneration, death, the finish of a level and
// the contact that ends the scripted opening.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "audio/AudioManager.hpp"
#include "game/Interstitial.hpp"
#include "game/LevelCatalogue.hpp"
#include "game/LevelFlow.hpp"
#include "host/Host.hpp"
#include "host/Log.hpp"
#include "host/Store.hpp"
#include "player/Player.hpp"
#include "player/PlayerStats.hpp"
#include "player/StatusIndicator.hpp"
#include "scenery/AnimationController.hpp"

namespace sidearm {

namespace {

// Maximum health and its log line per stored health upgrade level.
struct HealthLevel {
    std::int32_t maxHealth;
    const char* line;
};
constexpr std::array<HealthLevel, 6> kHealthLevels{{
    {100, "Can 100"},
    {150, "Can 150"},
    {200, "Can 200"},
    {250, "Can 250"},
    {300, "Can 300"},
    {350, "Can 350"},
}};

constexpr float kContinueGrace = 2;    // seconds without harm after a continue
constexpr float kBlinkSeconds = 0.1f;  // each half of a blink while it lasts

// The interstitial on the game master's object, asked for at death and at the finish.
void requestInterstitial(Host& host) {
    if (Object* gmObject = host.findByTag("GM"))
        if (auto* ads = gmObject->get<Interstitial>()) ads->ShowAd();
}

}  // namespace

void Player::HealthUpdate() {
    health = host().store().read(kHealthKey);
    if (health < 0 || health >= static_cast<std::int32_t>(kHealthLevels.size())) return;  // keeps the setting
    const HealthLevel& row = kHealthLevels[static_cast<std::size_t>(health)];
    if (stats) stats->maxHealth = row.maxHealth;
    host().log().info(row.line);
}

void Player::fillHealth() {
    if (!stats) return;
    stats->setCurHealth(stats->maxHealth);
    if (!statusIndicator) {
        host().log().error("No status indicator referenced on Player");
        return;
    }
    statusIndicator->SetHealth(stats->curHealth(), stats->maxHealth);
}

void Player::healthOnStart() {
    // A rate of 0 or below would make the interval infinite or negative: no regeneration then.
    if (!stats || !(stats->healthRegenRate > 0)) return;
    const float interval = 1.f / stats->healthRegenRate;
    invokeRepeating("RegenHealth", interval, interval, [this] { RegenHealth(); });
}

void Player::RegenHealth() {
    if (!stats) return;
    stats->setCurHealth(stats->curHealth() + 1);
    if (statusIndicator) statusIndicator->SetHealth(stats->curHealth(), stats->maxHealth);
}

void Player::DamagePlayer(int damage) {
    // Shots, bombs and hazards do not hurt through the grace after a continue, nor once the level is won
    // (a soldier still shooting would put the death panel over the win); healing still heals.
    if (damage > 0 && (graceLeft_ > 0 || finished_)) return;
    applyDamage(damage);
}

void Player::applyDamage(int damage) {
    if (!stats) return;
    // In 64 bits, so that a heal past the integer range cannot wrap around to a blow; the record
    // clamps to 0..maxHealth itself, also when a faulty setting makes the maximum negative.
    const std::int64_t next = static_cast<std::int64_t>(stats->curHealth()) - damage;
    stats->setCurHealth(static_cast<std::int32_t>(std::clamp<std::int64_t>(next, INT32_MIN, INT32_MAX)));
    if (stats->curHealth() >= 1 && audioManager) audioManager->PlaySound(damageSoundName);
    if (statusIndicator) statusIndicator->SetHealth(stats->curHealth(), stats->maxHealth);
}

void Player::HealthFull() {
    HealthUpdate();
    if (!stats) return;
    stats->setCurHealth(stats->maxHealth);
    if (statusIndicator) statusIndicator->SetHealth(stats->curHealth(), stats->maxHealth);
    host().log().info("mesaj ulaştı");
    // A continue in lava or on spikes would be lost again at once: a short grace, shown by blinking,
    // lets the soldier walk out first.
    graceLeft_ = kContinueGrace;
}

void Player::graceStep() {
    if (graceLeft_ <= 0) return;
    graceLeft_ -= host().deltaTime();
    // Shown and hidden in turn, a tenth of a second each, and always shown once the grace is over.
    const bool shown = graceLeft_ <= 0 || static_cast<int>(graceLeft_ / kBlinkSeconds) % 2 == 0;
    if (Object* figure = figure_.get(); figure && figure->shownSelf() != shown) figure->setShown(shown);
}

Sequence Player::GameOver() {
    // Sounded as the panel opens, not at every frame that finds the soldier still dead.
    if (DeathPanel && !DeathPanel->shownSelf() && audioManager) audioManager->PlaySound("GameOver");
    if (DeathPanel) DeathPanel->setShown(true);
    co_await seconds(0.1f);
    requestInterstitial(host());
}

void Player::finishLevel() {
    finished_ = true;
    const std::string scene = host().activeSceneName();
    if (scene == levelSceneName(kLevelCount)) {
        if (EndGame) EndGame->setShown(true);
    } else if (WinPanel) {
        WinPanel->setShown(true);
    }
    if (audioManager) audioManager->PlaySound("LevelWon");
    bwin = host().store().read(kWinKey);
    // The win is the level flow's to record, on the object that carries the game master.
    if (Object* gmObject = host().findByTag("GM"))
        if (auto* flow = gmObject->get<LevelFlow>()) flow->recordWin();
    requestInterstitial(host());
}

void Player::storyContact(Object& other) {
    if (!other.hasTag("anim")) return;
    host().remove(other);
    Object* controllerObject = host().findByTag("AnimationController");
    if (!controllerObject) return;
    host().remove(*controllerObject, 0.5f);
    if (auto* controller = controllerObject->get<AnimationController>(); controller && controller->intikamPanel)
        controller->intikamPanel->setShown(true);
}

void Player::onTriggerEnter(Object& other) {
    if (other.hasTag("ebullet")) DamagePlayer(10);
    if (other.hasTag("pot")) {
        DamagePlayer(-50);
        host().remove(other);
    }
    if (other.hasTag("Finish")) finishLevel();
}

void Player::onTriggerStay(Object& other) {
    if (other.hasTag("diken")) DamagePlayer(1);
    if (other.hasTag("lazer")) DamagePlayer(2);
    if (other.hasTag("lav")) DamagePlayer(3);
}

}  // namespace sidearm
