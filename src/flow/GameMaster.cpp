/*
 * Handles a level's pausing, scene changes, continues after death, coin balance and record of won
 * levels. The stored balance is the source of truth: each update copies it into cointp, which then
 * feeds the coin text and decides whether the paid continue button can be pressed. Operations that
 * change coins work on that copy and write it back at once, so the next update reads the new
 * value. Pauses and scene loads go through the host, whose time scale is 0 while paused.
 */
#include "flow/GameMaster.hpp"

#include <cstdint>
#include <string>

#include "ads/RewardedAds.hpp"
#include "audio/AudioManager.hpp"
#include "game/CoinBalance.hpp"
#include "game/LevelCatalogue.hpp"
#include "host/Button.hpp"
#include "host/Host.hpp"
#include "host/Log.hpp"
#include "host/Store.hpp"
#include "host/Text.hpp"
#include "player/Player.hpp"
#include "scenery/CameraShake.hpp"

namespace sidearm {

namespace {
constexpr std::int32_t kContinuePrice = 100;  // what a continue after death costs
}  // namespace

void GameMaster::fields(Fields<GameMaster>& f) {
    f.setting("losePanel", &GameMaster::losePanel)
        .setting("ra", &GameMaster::ra)
        .setting("respawnCountdownSoundName", &GameMaster::respawnCountdownSoundName)
        .setting("spawnSoundName", &GameMaster::spawnSoundName)
        .setting("gameOverSoundName", &GameMaster::gameOverSoundName)
        .setting("cameraShake", &GameMaster::cameraShake)
        .runtime("audioManager", &GameMaster::audioManager)
        .runtime("cointp", &GameMaster::cointp)
        .setting("coinText", &GameMaster::coinText)
        .setting("coinContinue", &GameMaster::coinContinue)
        .op("GoToMenu", &GameMaster::GoToMenu)
        .op("RestartGame", &GameMaster::RestartGame)
        .op("Pause", &GameMaster::Pause)
        .op("Continue", &GameMaster::Continue)
        .op("CoinToContinue", &GameMaster::CoinToContinue)
        .op("AdsToContinue", &GameMaster::AdsToContinue)
        .op("FakeCoin", &GameMaster::FakeCoin)
        .op("NextScene", &GameMaster::NextScene);
}

void GameMaster::onCreate() {
    if (gm) return;  // a removed game master reads as none, so a new scene's one takes over
    // The lookup goes by tag, so gm becomes the GameMaster on the object tagged GM, which need not
    // be this one; with no such object gm stays empty.
    if (Object* o = host().findByTag("GM")) gm = o->get<GameMaster>();
}

void GameMaster::onStart() {
    if (!cameraShake) host().log().error("No camera shake referenced in GameMaster");
    audioManager = AudioManager::instance;
    if (!audioManager) host().log().error("FREAK OUT! No AudioManager found in the scene.");
}

void GameMaster::onUpdate() {
    cointp = CoinBalance::read(host());
    if (coinText) coinText->text = std::to_string(cointp);
    // At 100 coins the button can be pressed, at 99 it cannot; CoinToContinue still checks the
    // price itself.
    if (Button* paid = coinContinue.get()) paid->interactable = cointp >= kContinuePrice;
}

void GameMaster::GoToMenu() {
    // Undoes a Pause, which left the scale at 0, before asking for the load.
    host().setTimeScale(1);
    host().loadScene(kMenuScene);
}

void GameMaster::RestartGame() {
    host().setTimeScale(1);
    host().loadScene(host().activeSceneName());
}

void GameMaster::Pause() { host().setTimeScale(0); }

void GameMaster::Continue() { host().setTimeScale(1); }

void GameMaster::CoinToContinue() {
    if (cointp < kContinuePrice) return;
    // With 250 coins, 150 are left, and they are saved before the panel closes and the player is
    // healed.
    cointp -= kContinuePrice;
    CoinBalance::write(host(), cointp);
    hideLosePanel();
    if (Object* o = host().findByName("Player"))
        if (auto* player = o->get<Player>()) player->HealthFull();
}

void GameMaster::AdsToContinue() {
    if (ra) ra->Clickonrewardshow();
}

void GameMaster::FakeCoin() { CoinAdd(1000); }

void GameMaster::NextScene() {
    // The level after the active one; the last level has none in the catalogue, so nothing loads.
    if (auto n = levelNumberOf(host().activeSceneName()); n && *n + 1 <= kLevelCount) host().loadScene(levelSceneName(*n + 1));
}

void GameMaster::ToggleEscapeMenu() { host().loadScene(kMenuScene); }

void GameMaster::CoinAdd(int coins) {
    // Saturating, so that endless free coins cannot wrap the balance round to a debt.
    cointp = CoinBalance::plus(cointp, coins);
    CoinBalance::write(host(), cointp);
    // Only a gain is heard; a zero or negative amount is still saved, but silently.
    if (coins > 0 && audioManager) audioManager->PlaySound("Coin");
}

// With 5 stored, winning level 3 writes nothing, while winning level 6 stores 6.
void GameMaster::recordWin() {
    // "bwin" only grows; a scene outside the catalogue has no number and changes nothing.
    if (auto n = levelNumberOf(host().activeSceneName()); n && *n >= host().store().read(kWinKey))
        host().store().write(kWinKey, *n);
}

void GameMaster::hideLosePanel() {
    if (losePanel) losePanel->setShown(false);
}

}  // namespace sidearm
