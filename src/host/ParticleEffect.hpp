#pragma once
// A particle burst drawn at the object (muzzle flash, explosions).
#include "host/Component.hpp"
#include "host/Fields.hpp"
#include "host/SpriteSheet.hpp"

namespace sidearm {

/// Plays a short burst of particles; looping effects play until stopped.
class ParticleEffect final : public Component {
public:
    /// The kind as scene files name it.
    static constexpr const char* kName = "ParticleEffect";
    /// Declares its settings, run-time fields and button-bound operations to the registry.
    static void fields(Fields<ParticleEffect>& f);

    Color color{1, 0.8f, 0.2f, 1};  ///< particle colour
    int count = 12;                 ///< particles per burst
    float lifetime = 0.25f;         ///< seconds a particle lives
    float speed = 3;                ///< world units per second
    float size = 0.08f;             ///< particle size in world units
    bool loop = false;              ///< start a new burst when one ends
    bool playOnStart = false;       ///< play on the first frame
    SheetRef sheet;                 ///< a flipbook (content/art) played once at the object with each burst
    Vec2 sheetSize{1, 1};           ///< the flipbook's size in world units

    /// Start a burst now.
    void play();
    /// Stop at once.
    void stop() { playing_ = false; }
    /// Whether a burst is under way.
    bool isPlaying() const;
    /// Bursts started so far (for tests).
    int plays() const { return plays_; }
    /// Game time of the last start.
    double startedAt() const { return startedAt_; }

    void onStart() override {
        if (playOnStart) play();
    }

private:
    bool playing_ = false;
    int plays_ = 0;
    double startedAt_ = 0;
};

}  // namespace sidearm
