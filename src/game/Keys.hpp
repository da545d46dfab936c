#pragma once
// The names the game shares below every component: the progress store's keys and the scene names.
// Written once here, at the bottom of the game's folders, so that no component retypes a key and none
// has to reach up into another folder for one.
#include <string_view>

namespace sidearm {

/// Coin balance.
inline constexpr std::string_view kCoinKey = "cointp";
/// Number of the highest level won; 0 when none.
inline constexpr std::string_view kWinKey = "bwin";
/// Health upgrade level, 0 to 5.
inline constexpr std::string_view kHealthKey = "health";
/// Ammunition capacity upgrade level, 0 to 5.
inline constexpr std::string_view kAmmoKey = "ammocp";
/// Land mine upgrade level (and mines carried into each level), 0 to 5.
inline constexpr std::string_view kLandmineKey = "landmine";
/// Reload speed upgrade level, 0 to 5.
inline constexpr std::string_view kReloadSpeedKey = "rspeed";
/// Non-zero suppresses interstitial adverts; nothing in the game writes it.
inline constexpr std::string_view kRemoveAdsKey = "RemoveAds";
/// Read once by the animation controller; nothing acts on it.
inline constexpr std::string_view kAnimKey = "animint";
/// 1 once the scripted opening has been watched to its end or skipped: later starts go straight in.
inline constexpr std::string_view kOpeningSeenKey = "openingSeen";

/// The player's settings: 1 once they were first saved; until then the defaults hold (a fresh store
/// reads 0 everywhere, and a volume of 0 would be silence).
inline constexpr std::string_view kSettingsKey = "settings";
/// Music volume, 0 to 100 percent.
inline constexpr std::string_view kMusicVolumeKey = "musicVolume";
/// Volume of every other sound, 0 to 100 percent.
inline constexpr std::string_view kEffectsVolumeKey = "effectsVolume";
/// 1 shakes the camera on hits and blasts, 0 keeps it still.
inline constexpr std::string_view kCameraShakeKey = "cameraShake";

/// The menu scene.
inline constexpr std::string_view kMenuScene = "Menu";
/// Number of level scenes ("b1" to "b20").
inline constexpr int kLevelCount = 20;

}  // namespace sidearm
