#pragma once
// The player's settings as the store keeps them: music and effects volume, the camera shake.
#include <cstdint>

namespace sidearm {

class Host;

/// One read of the settings; the defaults until the player first changes one.
struct GameSettings {
    static constexpr std::int32_t kDefaultMusic = 100, kDefaultEffects = 100;

    std::int32_t musicVolume = kDefaultMusic;      ///< percent, 0..100
    std::int32_t effectsVolume = kDefaultEffects;  ///< percent, 0..100
    bool cameraShake = true;                       ///< shakes on hits and blasts

    /// The stored settings, each clamped to its range; with warn, a value outside writes one warning line.
    static GameSettings read(Host& host, bool warn = false);
    /// Store all three (and that they were saved).
    void write(Host& host) const;
};

}  // namespace sidearm
