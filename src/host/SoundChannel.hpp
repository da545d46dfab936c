#pragma once
// A sound channel: one clip played with a volume, a pitch and a loop flag.
#include <string>

#include "host/Component.hpp"
#include "host/Fields.hpp"
#include "host/SoundClip.hpp"

namespace sidearm {

/// Plays one of the game's clips through the platform's audio.
class SoundChannel final : public Component {
public:
    /// The kind as scene files name it.
    static constexpr const char* kName = "SoundChannel";
    /// Declares its settings, run-time fields and button-bound operations to the registry.
    static void fields(Fields<SoundChannel>& f);

    SoundClip clip = SoundClip::None;  ///< the clip; None plays silence
    float volume = 1;                  ///< 0..1
    float pitch = 1;                   ///< playback speed multiplier
    bool loop = false;                 ///< repeat until stopped

    /// Start from the beginning (restarts when already playing).
    void play();
    /// Stop at once.
    void stop();
    /// Change the volume, of the sound playing now too.
    void setVolume(float v);
    /// Whether it is sounding.
    bool isPlaying() const;

    void onRemove() override { stop(); }

private:
    friend class World;
    int voice_ = -1;  // the platform's voice while playing
};

}  // namespace sidearm
