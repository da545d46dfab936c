#include "audio/Sound.hpp"

#include "host/Host.hpp"
#include "host/Random.hpp"

namespace sidearm {

void Sound::fields(Fields<Sound>& f) {
    f.setting("name", &Sound::name)
        .setting("clip", &Sound::clip)
        .setting("volume", &Sound::volume)
        .setting("pitch", &Sound::pitch)
        .setting("randomVolume", &Sound::randomVolume)
        .setting("randomPitch", &Sound::randomPitch)
        .setting("loop", &Sound::loop)
        .runtime("source", &Sound::source);
}

void Sound::SetSource(SoundChannel* _source) {
    source = _source;
    if (!source) return;
    source->clip = clip;
    source->loop = loop;
}

void Sound::Play(float gain) {
    // The manager builds every channel on its first frame, before anyone can ask for a sound;
    // an entry without one simply stays silent.
    SoundChannel* ch = source.get();
    if (!ch) return;
    Random& rnd = ch->host().random();
    float r1 = rnd.range(-randomVolume * 0.5f, randomVolume * 0.5f);
    drawn_ = volume * (1 + r1);
    ch->volume = drawn_ * gain;
    float r2 = rnd.range(-randomPitch * 0.5f, randomPitch * 0.5f);
    ch->pitch = pitch * (1 + r2);
    ch->play();
}

void Sound::SetGain(float gain) {
    if (SoundChannel* ch = source.get()) ch->setVolume(drawn_ * gain);
}

void Sound::Stop() {
    if (SoundChannel* ch = source.get()) ch->stop();
}

}  // namespace sidearm
