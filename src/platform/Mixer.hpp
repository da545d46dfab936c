#pragma once
// Our own small mixer: voices with a clip, a volume, a pitch and a loop flag, summed into stereo.
// render() is the whole mixing path, so it is tested without an audio device.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/AudioOut.hpp"

namespace sidearm {

/// Mixes the clips that sound channels play; thread-safe between the game thread and the audio callback.
class Mixer final : public AudioOut {
public:
    /// Output rate in frames per second; clips are made at the same rate.
    explicit Mixer(int sampleRate = 44100);

    int play(const std::string& clip, float volume, float pitch, bool loop) override;
    void stop(int voice) override;
    bool playing(int voice) const override;
    void setVolume(int voice, float volume) override;

    /// Mix the next `frames` stereo frames into out (interleaved left, right), overwriting it.
    void render(float* out, int frames);
    /// Use these mono samples for a clip name instead of the synthesised one (tests, custom content).
    void setClip(const std::string& name, std::vector<float> samples);
    /// Voices sounding now.
    int voiceCount() const;
    /// The output rate.
    int sampleRate() const { return rate_; }

private:
    using Clip = std::shared_ptr<const std::vector<float>>;
    struct Voice {
        int id;
        Clip clip;
        double position;  // in clip samples, fractional
        float volume, pitch;
        bool loop;
    };
    Clip clipFor(const std::string& name);

    int rate_;
    mutable std::mutex mutex_;
    std::map<std::string, Clip> clips_;
    std::vector<Voice> voices_;
    int nextId_ = 0;
};

}  // namespace sidearm
