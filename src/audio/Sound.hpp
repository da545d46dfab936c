#pragma once
// One entry of the audio manager's registry: a named clip with its base volume, pitch and variation.
#include <string>

#include "host/Fields.hpp"
#include "host/Ref.hpp"
#include "host/SoundChannel.hpp"

namespace sidearm {

/// A named sound; a plain record so that a list of them is a scene setting.
class Sound final {
public:
    static void fields(Fields<Sound>& f);

    std::string name;                  ///< key for play and stop, compared exactly
    SoundClip clip = SoundClip::None;  ///< the clip the channel plays
    float volume = 0.7f;               ///< base volume, 0..1
    float pitch = 1.0f;                ///< base pitch multiplier, 0.5..1.5
    float randomVolume = 0.1f;         ///< full width of the random volume change, as a share of the base
    float randomPitch = 0.1f;          ///< the same for the pitch
    bool loop = false;                 ///< repeat until stopped

    /// Take the channel, hand it the clip and the loop flag.
    void SetSource(SoundChannel* _source);
    /// Start from the beginning with a fresh draw of volume and pitch, scaled by the player's gain (0..1).
    void Play(float gain = 1);
    /// Scale the sound playing now to a new gain, keeping its drawn variation.
    void SetGain(float gain);
    /// Stop the channel.
    void Stop();

    /// The channel given by SetSource, or none.
    Ref<SoundChannel> source;  // run time, never read from a scene

private:
    float drawn_ = 0;  // the volume drawn at the last Play, before the gain
};

}  // namespace sidearm
