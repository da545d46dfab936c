// The window keeps the player's progress safe: losing focus or going to the background commits the
// store at once, not at the end of a frame that may never come on a phone.
#include "platform/sdl/SdlFrontend.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/World.hpp"
#include "flow/PauseControl.hpp"
#include "host/Button.hpp"
#include "host/Camera.hpp"
#include "host/Sprite.hpp"
#include "host/Store.hpp"
#include "platform/InputMapper.hpp"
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

TEST(SdlFrontend, FocusLossMinimisingAndTheBackgroundPauseTheLevel) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    World world(sidearm::test::gameConfig());
    world.startEmptyScene("b1");
    Object& gm = world.createObject("_GM");
    auto& pause = gm.add<PauseControl>();
    pause.pausePanel = &world.createObject("PausePanel", &gm);
    pause.pausePanel->setShown(false);
    auto& key = world.createObject("FocusLoss", &gm).add<Button>();
    key.keys = {InputMapper::kFocusLost};
    key.onClick.push_back({Ref<Object>(&gm), "PauseControl", "FocusLost"});
    world.runPendingCreation();
    RunOptions options;
    SdlFrontend window(world, options);
    ASSERT_TRUE(window.open());
    window.frame(1.0f / 60);

    const std::pair<Uint32, Uint8> events[] = {{SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST},
                                               {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED},
                                               {SDL_APP_WILLENTERBACKGROUND, 0}};
    for (auto [type, what] : events) {
        pause.Close();
        ASSERT_EQ(world.timeScale(), 1);
        SDL_Event e{};
        e.type = type;
        e.window.event = what;
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        window.frame(1.0f / 60);
        EXPECT_EQ(world.timeScale(), 0) << type << "/" << int(what);
        EXPECT_TRUE(pause.pausePanel->shownSelf()) << type << "/" << int(what);
    }
    // Focus coming back leaves the game paused until the player goes on.
    SDL_Event gained{};
    gained.type = SDL_WINDOWEVENT;
    gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    ASSERT_EQ(SDL_PushEvent(&gained), 1);
    window.frame(1.0f / 60);
    EXPECT_EQ(world.timeScale(), 0);
}

// An idle screen costs next to nothing: a frame like the one on screen is not painted or shown again,
// until the picture changes or the window says it may be gone (uncovered, resized).
TEST(SdlFrontend, AnUnchangedFrameIsNotShownAgain) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    World world;
    world.startEmptyScene("idle");
    world.createObject("Camera").add<Camera>();
    world.runPendingCreation();
    RunOptions options;
    SdlFrontend window(world, options);
    ASSERT_TRUE(window.open());
    auto step = [&] {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // only the events the test sends
        window.frame(1.0f / 60);
    };
    step();
    step();
    step();
    EXPECT_EQ(window.presented(), 1) << "the same picture three times";
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_EQ(SDL_PushEvent(&exposed), 1);
    window.frame(1.0f / 60);
    EXPECT_EQ(window.presented(), 2) << "uncovered: shown again";
    Object& crate = world.createObject("Crate");
    crate.add<Sprite>();
    world.runPendingCreation();
    step();
    EXPECT_EQ(window.presented(), 3) << "the picture changed";
    step();
    EXPECT_EQ(window.presented(), 3);
}

}  // namespace
}  // namespace sidearm
