#pragma once
// The level's controller: the coin display, the panel buttons and the one way coins are credited.
#include <cstdint>
#include <string>

#include "game/LevelFlow.hpp"
#include "host/Component.hpp"
#include "host/Fields.hpp"

namespace sidearm {

class RewardedAds;
class CameraShake;
class AudioManager;
class Button;
class Text;

/// One per level scene, on the object "_GM" tagged "GM"; the folders below find it as the LevelFlow.
class GameMaster final : public Component, public LevelFlow {
public:
    static constexpr const char* kName = "GameMaster";
    static void fields(Fields<GameMaster>& f);

    /// The current level's game master; survives scene loads as a removed reference.
    static inline Ref<GameMaster> gm;

    // Fields in declaration order.
    Ref<Object> losePanel;                                       ///< hidden when a continue succeeds
    Ref<RewardedAds> ra;                                         ///< asked to show a rewarded advert by AdsToContinue
    std::string respawnCountdownSoundName = "RespawnCountdown";  ///< not played here
    std::string spawnSoundName = "Spawn";                        ///< not played here
    std::string gameOverSoundName = "GameOver";                  ///< not played here
    Ref<CameraShake> cameraShake;                                ///< only checked for presence
    Ref<AudioManager> audioManager;                              ///< taken from AudioManager::instance on the first frame
    std::int32_t cointp = 0;                                     ///< cached coin balance, refreshed every frame
    Ref<Text> coinText;                                          ///< the coin display
    Ref<Button> coinContinue;  ///< the death panel's paid continue, shown unavailable while coins are short of its price

    /// Publishes gm.
    void onCreate() override;
    /// Presence checks.
    void onStart() override;
    /// Refreshes the coin balance and its display.
    void onUpdate() override;

    /// Time scale 1, then the menu.
    void GoToMenu();
    /// Time scale 1, then the active level again.
    void RestartGame();
    /// Time scale 0.
    void Pause();
    /// Time scale 1.
    void Continue();
    /// Continue after death for 100 coins.
    void CoinToContinue();
    /// Continue after death by a rewarded advert.
    void AdsToContinue();
    /// 1000 free coins.
    void FakeCoin();
    /// Load the level after the active one.
    void NextScene();
    /// The menu, time scale untouched (not offered to buttons).
    void ToggleEscapeMenu();

    /// Credit coins to the balance and the store.
    void CoinAdd(int coins) override;
    /// Raise "bwin" to the active level when that is higher (the soldier reached the finish).
    void recordWin() override;
    /// Hide losePanel, when set.
    void hideLosePanel() override;
};

}  // namespace sidearm
