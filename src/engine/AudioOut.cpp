/*
 * Keeps a log of plays and stops beside the current state of each voice, without producing sound.
 * Volume changes alter the state but add no event.
 */
#include "engine/AudioOut.hpp"

namespace sidearm {

int RecordingAudio::play(const std::string& clip, float volume, float pitch, bool loop) {
    // The id is the index into playing_ and volumes_, which grow together and never shrink, so ids
    // are not reused, even after clear().
    int voice = static_cast<int>(playing_.size());
    playing_.push_back(true);
    volumes_.push_back(volume);
    events_.push_back({clip, volume, pitch, loop, false, voice});
    return voice;
}

void RecordingAudio::stop(int voice) {
    if (voice < 0 || static_cast<std::size_t>(voice) >= playing_.size() || !playing_[static_cast<std::size_t>(voice)]) return;
    playing_[static_cast<std::size_t>(voice)] = false;
    const Event* started = nullptr;
    for (const auto& e : events_)
        if (e.voice == voice && !e.stop) started = &e;
    // The clip name is copied before push_back, which may reallocate events_ and leave started
    // dangling. If clear() dropped the play event, the name is empty and the volume and pitch stay
    // 0.
    Event stopEvent{started ? started->clip : std::string(), 0, 0, false, true, voice};
    if (started) stopEvent.volume = started->volume, stopEvent.pitch = started->pitch, stopEvent.loop = started->loop;
    events_.push_back(std::move(stopEvent));
}

void RecordingAudio::setVolume(int voice, float volume) {
    if (playing(voice)) volumes_[static_cast<std::size_t>(voice)] = volume;
}

float RecordingAudio::volume(int voice) const {
    return voice >= 0 && static_cast<std::size_t>(voice) < volumes_.size() ? volumes_[static_cast<std::size_t>(voice)] : 0;
}

bool RecordingAudio::playing(int voice) const {
    return voice >= 0 && static_cast<std::size_t>(voice) < playing_.size() && playing_[static_cast<std::size_t>(voice)];
}

}  // namespace sidearm
