// The window keeps the player's progress safe: losing focus or going to the background commits the
// store at once, not at the end of a frame that may never come on a phone.
#include "platform/SdlFrontend.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/World.hpp"
#include "host/Store.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

class CountingStore final : public Store {
public:
    std::int32_t read(std::string_view) override { return 0; }
    void write(std::string_view, std::int32_t) override {}
    void commit() override { ++commits; }
    int commits = 0;
};

TEST(SdlFrontend, FocusLossAndTheBackgroundCommitTheStoreAtOnce) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);  // no GL driver, whose libraries keep memory to the end
    CountingStore store;
    WorldConfig config;
    config.store = &store;
    World world(sidearm::test::gameConfig(config));
    world.startEmptyScene("window");
    RunOptions options;
    SdlFrontend window(world, options);
    ASSERT_TRUE(window.open());
    window.frame(1.0f / 60);

    for (Uint32 type : {Uint32(SDL_WINDOWEVENT), Uint32(SDL_APP_WILLENTERBACKGROUND), Uint32(SDL_APP_DIDENTERBACKGROUND)}) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_WINDOWEVENT) e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        // Pump first, so that what the video driver queued by itself is out of the way.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        const int before = store.commits;
        window.frame(1.0f / 60);
        // One commit comes from the event, one from the end of the frame.
        EXPECT_EQ(store.commits - before, 2) << "event type " << type;
    }
}

}  // namespace
}  // namespace sidearm
