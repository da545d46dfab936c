// The window keeps the player's progress safe: losing focus or going to the background commits the
// store at once, not at the end of a frame that may never come on a phone. It shows an unchanged frame
// once, and fills the screen when asked to with or without a window manager.
#include "platform/sdl/SdlFrontend.hpp"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

// On a bare X server (no window manager to grant full screen) the window itself is made at the
// screen's size, and the picture is drawn for the window that is there. The test runs itself again
// under a virtual X server of 1600x900 and asks X for the window's real size.
TEST(SdlFrontend, FullScreenWithoutAWindowManagerFillsTheScreen) {
    if (!std::getenv("SIDEARM_UNDER_XVFB")) {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const std::string cmd =
            "env SIDEARM_UNDER_XVFB=1 SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "
            "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1600x900x24' '" +
            self + "' --gtest_filter=SdlFrontend.FullScreenWithoutAWindowManagerFillsTheScreen >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "rerun under a virtual X server failed: " << cmd;
        return;
    }
    World world(sidearm::test::gameConfig());
    world.startEmptyScene("full");
    RunOptions options;
    options.fullscreen = true;
    SdlFrontend window(world, options);
    ASSERT_TRUE(window.open());
    window.frame(1.0f / 60);
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window.window(), &wm));
    ASSERT_EQ(wm.subsystem, SDL_SYSWM_X11);
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(x11);
    using Sync = int (*)(Display*, Bool);
    using Attributes = Status (*)(Display*, Window, XWindowAttributes*);
    auto sync = reinterpret_cast<Sync>(dlsym(x11, "XSync"));
    auto attributes = reinterpret_cast<Attributes>(dlsym(x11, "XGetWindowAttributes"));
    ASSERT_TRUE(sync && attributes);
    sync(wm.info.x11.display, False);
    XWindowAttributes real{};
    ASSERT_NE(attributes(wm.info.x11.display, wm.info.x11.window, &real), 0);
    EXPECT_EQ(real.width, 1600);
    EXPECT_EQ(real.height, 900);
    EXPECT_EQ(window.screenSize().x, static_cast<float>(real.width)) << "the picture is drawn for the window that is there";
    EXPECT_EQ(window.screenSize().y, static_cast<float>(real.height));
    dlclose(x11);
}

}  // namespace
}  // namespace sidearm
