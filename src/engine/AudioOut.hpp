#pragma once
// Where sound channels send their clips: the SDL mixer in a window, a recorder headless.
#include <string>
#include <vector>

namespace sidearm {

/// The platform's audio output.
class AudioOut {
public:
    virtual ~AudioOut() = default;
    /// Start a clip; returns a voice id (>= 0).
    virtual int play(const std::string& clip, float volume, float pitch, bool loop) = 0;
    /// Stop a voice (unknown or finished voices are ignored).
    virtual void stop(int voice) = 0;
    /// Whether a voice still sounds.
    virtual bool playing(int voice) const = 0;
    /// Change a sounding voice's volume (unknown or finished voices are ignored).
    virtual void setVolume(int voice, float volume) = 0;
};

/// Headless audio: records every play and stop, for tests; looping voices sound until stopped,
/// others for a fixed second of wall-clock-free time (they never finish by themselves here).
class RecordingAudio final : public AudioOut {
public:
    /// One recorded event.
    struct Event {
        std::string clip;
        float volume, pitch;
        bool loop;
        bool stop;  ///< a stop of that voice rather than a play
        int voice;
    };
    int play(const std::string& clip, float volume, float pitch, bool loop) override;
    void stop(int voice) override;
    bool playing(int voice) const override;
    void setVolume(int voice, float volume) override;
    /// A voice's volume now: as played, or as last changed.
    float volume(int voice) const;
    /// Everything so far, in order.
    const std::vector<Event>& events() const { return events_; }
    /// Forget the record.
    void clear() { events_.clear(); }

private:
    std::vector<Event> events_;
    std::vector<bool> playing_;
    std::vector<float> volumes_;
};

}  // namespace sidearm
