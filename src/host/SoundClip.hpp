#pragma once
// The sound clips the platform can play, as a checked choice: a scene names one of them, and the
// loader refuses any other name, listing these.
#include <array>

namespace sidearm {

/// A clip of the game's own sounds (made by code, src/platform/ClipSynth.cpp); None is silence.
enum class SoundClip {
    None,
    Music,
    DefaultShot,
    ReloadGun,
    Grunt,
    LandingFootsteps,
    Explosion,
    Laser,
    Coin,
    Spawn,
    RespawnCountdown,
    GameOver,
    GoldBox,
    EnemyDeath,
    PlaneDown,
    LevelWon,
    Click
};
/// The names scene files and the platform use, in enum order.
constexpr std::array<const char*, 17> choiceNames(SoundClip) {
    return {"none",      "Music",    "DefaultShot", "ReloadGun",        "Grunt",    "LandingFootsteps", "Explosion",
            "Laser",     "Coin",     "Spawn",       "RespawnCountdown", "GameOver", "GoldBox",          "EnemyDeath",
            "PlaneDown", "LevelWon", "Click"};
}

}  // namespace sidearm
