#pragma once
// The game's sounds, made by code: every clip is synthesised from oscillators and noise on first use.
#include <string_view>
#include <vector>

namespace sidearm {

/// Builds the named clips as mono float samples in -1..1.
class ClipSynth final {
public:
    /// The clip of that name at sampleRate; empty (silence) for a name we do not make.
    static std::vector<float> make(std::string_view name, int sampleRate);
    /// Whether make() knows the name.
    static bool knows(std::string_view name);
};

}  // namespace sidearm
