#pragma once
// A World for tests and benchmarks (header only, so bench/ programs share it without linking tests/support): an in-memory store,
// recording audio, a log capture, and helpers to build a scene by hand and step it at a fixed frame time.
//
//     TestWorld t;                       // an empty scene "test", creation hooks held back
//     auto& o = t.object("Box");
//     auto& c = o.add<MyComponent>();
//     t.start();                         // creation hooks now, first-frame hooks at the first frame
//     t.step(60);                        // one second at 60 frames per second
#include <cmath>
#include <string>

#include "app/ComponentList.hpp"
#include "engine/AudioOut.hpp"
#include "engine/LogSinks.hpp"
#include "engine/MemoryStore.hpp"
#include "engine/World.hpp"

namespace sidearm::test {

/// A World's configuration with the game's list of component kinds (tests that make a World themselves).
inline WorldConfig gameConfig(WorldConfig c = {}) {
    if (!c.registerComponents) c.registerComponents = registerAllComponents;
    return c;
}

/// Frame time the helpers use unless told otherwise.
inline constexpr float kFrame = 1.0f / 60;

/// One World with test doubles around it.
class TestWorld final {
public:
    /// A world whose scene is empty and being built (call start() once the objects are made).
    explicit TestWorld(std::string scene = "test", WorldConfig config = {})
        : world_(withDoubles(std::move(config), &store_, &audio_)) {
        world_.log().addSink(log_.sink());
        world_.startEmptyScene(scene);
    }
    /// The World.
    World& world() { return world_; }
    World* operator->() { return &world_; }
    /// The store the World writes to.
    MemoryStore& store() { return store_; }
    /// Every log line.
    LogCapture& log() { return log_; }
    /// Every sound played.
    RecordingAudio& audio() { return audio_; }

    /// A new object (under parent), made through Host::createObject.
    Object& object(std::string name, Object* parent = nullptr) { return world_.createObject(std::move(name), parent); }
    /// Run the creation hooks of everything made so far.
    void start() { world_.runPendingCreation(); }
    /// Run n frames of dt seconds.
    void step(int n = 1, float dt = kFrame) {
        for (int i = 0; i < n; ++i) world_.frame(dt);
    }
    /// Run frames of dt until at least seconds of real frame time have passed.
    void stepFor(double seconds, float dt = kFrame) {
        // Counting frames, not summing floats, so the same call always runs the same frames.
        step(static_cast<int>(std::lround(std::ceil(seconds / dt - 1e-6))), dt);
    }

private:
    static WorldConfig withDoubles(WorldConfig c, Store* store, AudioOut* audio) {
        if (!c.store) c.store = store;
        if (!c.audio) c.audio = audio;
        if (!c.registerComponents) c.registerComponents = registerAllComponents;
        return c;
    }

    MemoryStore store_;
    RecordingAudio audio_;
    LogCapture log_;
    World world_;
};

}  // namespace sidearm::test
