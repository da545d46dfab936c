#pragma once
// The SDL2 audio device, fed by our Mixer from SDL's audio thread.
#include <memory>
#include <string>

#include "engine/AudioOut.hpp"
#include "platform/Mixer.hpp"

namespace sidearm {

/// An open audio device playing a Mixer.
class SdlAudio final : public AudioOut {
public:
    /// Open the default device (44.1 kHz stereo float); null, with why set, when none opens or only the
    /// dummy driver exists.
    static std::unique_ptr<SdlAudio> open(std::string& why);
    struct Key;  ///< only open() makes one
    /// Use open().
    explicit SdlAudio(const Key&) {}
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    int play(const std::string& clip, float volume, float pitch, bool loop) override {
        return mixer_.play(clip, volume, pitch, loop);
    }
    void stop(int voice) override { mixer_.stop(voice); }
    bool playing(int voice) const override { return mixer_.playing(voice); }
    void setVolume(int voice, float volume) override { mixer_.setVolume(voice, volume); }

private:
    static void callback(void* self, unsigned char* stream, int bytes);

    Mixer mixer_;
    unsigned device_ = 0;
};

}  // namespace sidearm
