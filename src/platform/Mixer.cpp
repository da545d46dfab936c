#include "platform/Mixer.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ClipSynth.hpp"

namespace sidearm {

Mixer::Mixer(int sampleRate) : rate_(sampleRate) {}

Mixer::Clip Mixer::clipFor(const std::string& name) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    }
    // Synthesis takes a moment for the tune: do it outside the lock so the audio callback never waits.
    auto made = std::make_shared<const std::vector<float>>(ClipSynth::make(name, rate_));
    std::lock_guard lock(mutex_);
    return clips_.emplace(name, std::move(made)).first->second;
}

int Mixer::play(const std::string& clip, float volume, float pitch, bool loop) {
    Clip samples = clipFor(clip);
    // A pitch of zero or below would hold a voice forever on one sample; NaN would poison the mix.
    if (!(pitch > 0.01f)) pitch = 0.01f;
    if (!(volume > 0)) volume = 0;
    std::lock_guard lock(mutex_);
    const int id = nextId_++;
    // An empty clip (an unknown name) still answers playing() like a real one for a one-shot:
    // it ends at once, or sounds (silently) until stopped when looping.
    if (!samples->empty() || loop) voices_.push_back({id, std::move(samples), 0.0, volume, pitch, loop});
    return id;
}

void Mixer::setVolume(int voice, float volume) {
    if (!(volume > 0)) volume = 0;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.id == voice) v.volume = volume;
}

void Mixer::stop(int voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool Mixer::playing(int voice) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
}

int Mixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

void Mixer::setClip(const std::string& name, std::vector<float> samples) {
    auto clip = std::make_shared<const std::vector<float>>(std::move(samples));
    std::lock_guard lock(mutex_);
    clips_[name] = std::move(clip);
}

void Mixer::render(float* out, int frames) {
    std::fill(out, out + 2 * static_cast<std::ptrdiff_t>(std::max(frames, 0)), 0.f);
    std::lock_guard lock(mutex_);
    for (auto& v : voices_) {
        const auto& s = *v.clip;
        if (s.empty()) continue;  // a silent looping voice
        const double n = static_cast<double>(s.size());
        for (int f = 0; f < frames; ++f) {
            if (v.position >= n) {
                if (!v.loop) break;
                v.position = std::fmod(v.position, n);
            }
            // Linear interpolation between the two neighbouring samples; a looping clip wraps to its start.
            const auto i = static_cast<std::size_t>(v.position);
            const double frac = v.position - static_cast<double>(i);
            const float next = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.f);
            const float sample = static_cast<float>(s[i] + (next - s[i]) * frac) * v.volume;
            out[2 * f] += sample;
            out[2 * f + 1] += sample;
            v.position += v.pitch;
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= static_cast<double>(v.clip->size()); });
    for (int k = 0; k < 2 * frames; ++k) out[k] = std::clamp(out[k], -1.f, 1.f);
}

}  // namespace sidearm
