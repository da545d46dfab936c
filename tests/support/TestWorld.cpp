#include "support/TestWorld.hpp"

#include <cmath>

namespace sidearm::test {

namespace {
WorldConfig withDoubles(WorldConfig c, Store* store, AudioOut* audio) {
    if (!c.store) c.store = store;
    if (!c.audio) c.audio = audio;
    return c;
}
}  // namespace

TestWorld::TestWorld(std::string scene, WorldConfig config) : world_(withDoubles(std::move(config), &store_, &audio_)) {
    world_.log().addSink(log_.sink());
    world_.startEmptyScene(scene);
}

void TestWorld::step(int n, float dt) {
    for (int i = 0; i < n; ++i) world_.frame(dt);
}

void TestWorld::stepFor(double seconds, float dt) {
    // Counting frames, not summing floats, so the same call always runs the same frames.
    long frames = std::lround(std::ceil(seconds / dt - 1e-6));
    step(static_cast<int>(frames), dt);
}

}  // namespace sidearm::test
