/*
 * Lets the player step two volumes and switch the camera shake. Creation fills the three fields
 * from the store and labels them; after that each operation alters one field and calls changed(),
 * which writes all three back, passes the volumes to the audio manager if there is one, and
 * redraws the labels. The fields are therefore the working copy and must be loaded before the
 * first press.
 */
#include "flow/SettingsPanel.hpp"

#include <algorithm>
#include <string>

#include "audio/AudioManager.hpp"
#include "game/GameSettings.hpp"
#include "host/Text.hpp"

namespace sidearm {

void SettingsPanel::fields(Fields<SettingsPanel>& f) {
    f.setting("musicText", &SettingsPanel::musicText)
        .setting("effectsText", &SettingsPanel::effectsText)
        .setting("shakeText", &SettingsPanel::shakeText)
        .runtime("musicVolume", &SettingsPanel::musicVolume)
        .runtime("effectsVolume", &SettingsPanel::effectsVolume)
        .runtime("cameraShake", &SettingsPanel::cameraShake)
        .op("MusicUp", &SettingsPanel::MusicUp)
        .op("MusicDown", &SettingsPanel::MusicDown)
        .op("EffectsUp", &SettingsPanel::EffectsUp)
        .op("EffectsDown", &SettingsPanel::EffectsDown)
        .op("ToggleShake", &SettingsPanel::ToggleShake);
}

void SettingsPanel::onCreate() {
    const GameSettings s = GameSettings::read(host(), true);
    musicVolume = s.musicVolume;
    effectsVolume = s.effectsVolume;
    cameraShake = s.cameraShake;
    show();
}

namespace {
// Stops at the ends of the range: 95 stepped by 10 gives 100, not 105, and 5 stepped by -10 gives
// 0.
std::int32_t stepped(std::int32_t v, std::int32_t by) { return std::clamp(v + by, 0, 100); }
}  // namespace

void SettingsPanel::MusicUp() {
    musicVolume = stepped(musicVolume, kStep);
    changed();
}

void SettingsPanel::MusicDown() {
    musicVolume = stepped(musicVolume, -kStep);
    changed();
}

void SettingsPanel::EffectsUp() {
    effectsVolume = stepped(effectsVolume, kStep);
    changed();
}

void SettingsPanel::EffectsDown() {
    effectsVolume = stepped(effectsVolume, -kStep);
    changed();
}

void SettingsPanel::ToggleShake() {
    cameraShake = !cameraShake;
    changed();
}

// Volumes are kept as whole percents and handed to the audio as fractions, so 80 becomes 0.8;
// without an audio manager the new values are still stored and shown.
void SettingsPanel::changed() {
    GameSettings{musicVolume, effectsVolume, cameraShake}.write(host());
    // The camera shake reads the store whenever it starts; the sounds change now.
    if (AudioManager* audio = AudioManager::instance.get())
        audio->SetVolumes(static_cast<float>(musicVolume) / 100, static_cast<float>(effectsVolume) / 100);
    show();
}

void SettingsPanel::show() {
    if (musicText) musicText->text = std::to_string(musicVolume) + "%";
    if (effectsText) effectsText->text = std::to_string(effectsVolume) + "%";
    if (shakeText) shakeText->text = cameraShake ? "On" : "Off";
}

}  // namespace sidearm
