/*
 * Keeps one manager in charge of the scene's named sounds. Creation claims the shared instance or
 * marks this manager a duplicate; the first frame then gives the entries their channels, reads the
 * stored volumes and starts the music. From then on, requests and button clicks look an entry up
 * by name and play it at the music or effects gain.
 */
#include "audio/AudioManager.hpp"

#include <string>

#include "game/GameSettings.hpp"
#include "host/Button.hpp"
#include "host/Host.hpp"
#include "host/Input.hpp"
#include "host/Log.hpp"

namespace sidearm {

void AudioManager::fields(Fields<AudioManager>& f) { f.setting("sounds", &AudioManager::sounds); }

void AudioManager::onCreate() {
    // A reference to a manager of an unloaded scene reads as none, so the new scene's one takes over.
    if (!instance) {
        instance = this;
        return;
    }
    if (instance.get() != this) {
        // The flag makes a removed duplicate ignore callbacks and requests that still reach it, so
        // it starts no second music.
        duplicate_ = true;
        host().remove(object());
    }
}

void AudioManager::onStart() {
    if (duplicate_) return;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        std::string name = "Sound_" + std::to_string(i) + "_" + sounds[i].name;
        Object& holder = host().createObject(std::move(name));
        holder.setParent(&object(), true);
        sounds[i].SetSource(&holder.add<SoundChannel>());
    }
    const GameSettings settings = GameSettings::read(host());
    // Stored volumes are percentages: 50 becomes a gain of 0.5. They replace whatever SetVolumes
    // gave earlier and must be in place before the music starts.
    music_ = static_cast<float>(settings.musicVolume) / 100;
    effects_ = static_cast<float>(settings.effectsVolume) / 100;
    for (const Sound& s : sounds) hasClick_ = hasClick_ || s.name == kClick;
    PlaySound(kMusic);
}

void AudioManager::onUpdate() {
    if (duplicate_) return;
    Object* pressed = host().input().pressedThisFrame();
    if (!pressed) return;
    const Button* button = pressed->get<Button>();
    // A scene without the clip stays silent rather than warning at every press.
    if (button && !button->quiet && hasClick_) PlaySound(kClick);
}

void AudioManager::SetVolumes(float music, float effects) {
    music_ = music;
    effects_ = effects;
    // An entry not yet played has a drawn volume of 0; its next Play applies the new gain.
    for (Sound& s : sounds) s.SetGain(gainOf(s));
}

Sound* AudioManager::find(std::string_view name) {
    for (Sound& s : sounds)
        if (s.name == name) return &s;
    host().log().warning("AudioManager: Sound not found in list, " + std::string(name));
    return nullptr;
}

void AudioManager::PlaySound(std::string_view _name) {
    if (duplicate_) return;
    if (Sound* s = find(_name)) s->Play(gainOf(*s));
}

void AudioManager::Play(std::string_view name) {
    if (AudioManager* manager = instance.get()) manager->PlaySound(name);
}

void AudioManager::StopSound(std::string_view _name) {
    if (duplicate_) return;
    if (Sound* s = find(_name)) s->Stop();
}

}  // namespace sidearm
