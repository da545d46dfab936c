// The simulated adverts in a window: the card swallows the player's input and closes by its button
// or the back keys, a rewarded advert pays only when watched to its end, and the banner is drawn.
#include "platform/AdOverlay.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "PlatformFixture.hpp"
#include "engine/SimulatedAds.hpp"
#include "host/Camera.hpp"
#include "platform/DrawList.hpp"
#include "platform/InputMapper.hpp"
#include "platform/SceneWalk.hpp"
#include "platform/sdl/SdlPainter.hpp"
#include "support/TestWorld.hpp"

namespace sidearm::testing {
namespace {

// Drives the advert overlay by handing it pointer and key events directly, with a counting Button
// behind it to show what gets through to the game. AdWindow joins the advert service, the World
// and the overlay; its show() loads an advert, lets a world frame deliver the handle, then puts
// the card up. Closed and reward callbacks are read after settle(), while overlay.up() and the
// Button's counts are read straight after an event. The banner test checks pixels on a software
// surface instead, and the last test runs the built game as a separate process.
constexpr Vec2 kScreen{1280, 720};

// A windowed service with no load delay wired to its World, one full-canvas Button keyed by
// "J", "Pad A" and "Mouse Left", and the overlay in front of the mapper as the window has it.
struct AdWindow {
    SimulatedAds ads;  // first, so it outlives the world it posts to
    World world;
    InputMapper mapper{world};
    AdOverlay overlay{&ads, mapper};
    Counter* counter = nullptr;
    Button* button = nullptr;
    int closed = 0, rewards = 0;

    explicit AdWindow(float showLength) : ads({.loadDelay = 0, .showLength = showLength, .headless = false}), world(config(ads)) {
        // Load results come from the service's worker, so they are queued on the world and run
        // inside its next frame rather than on the worker's own thread.
        ads.setPoster([this](std::function<void()> f) { world.post(std::move(f)); });
        world.registry().add<Counter>();
        world.startEmptyScene("test");
        counter = &world.createObject("Counter").add<Counter>();
        Object& o = world.createObject("Fire");
        auto& rect = o.add<UIRect>();
        rect.anchor = {0, 0};
        // Centred on the 1280x720 canvas and as large as it, so a press anywhere that slips past
        // the card raises the press count.
        rect.position = {640, 360};
        rect.size = {1280, 720};
        button = &o.add<Button>();
        button->keys = {"J", "Pad A", "Mouse Left"};
        button->onPress.push_back({Ref<Object>(&counter->object()), "Counter", "Press"});
        button->onRelease.push_back({Ref<Object>(&counter->object()), "Counter", "Release"});
        world.runPendingCreation();
    }
    // This body runs before any member is destroyed, so the service, which is destroyed last, no
    // longer holds a poster that captures a dying world.
    ~AdWindow() { ads.setPoster({}); }
    static WorldConfig config(SimulatedAds& ads) {
        WorldConfig c = sidearm::test::gameConfig();
        c.ads = &ads;
        return c;
    }

    // Let the worker finish, then run the frame whose start hands its callbacks over.
    void settle() {
        // Waiting comes first: a frame run before the worker has posted would find nothing queued,
        // and show() would still hold handle 0.
        ads.waitIdle();
        world.frame(1.0f / 60);
    }
    // Load one advert and put it on screen.
    AdHandle show(bool rewarded) {
        AdHandle got = 0;
        // Captures the local by reference, which works because settle() runs the callback before
        // show() returns.
        auto done = [&](AdHandle h, const AdError*) { got = h; };
        if (rewarded)
            ads.loadRewarded("unit-r", {}, done);
        else
            ads.loadInterstitial("unit-i", {}, done);
        settle();
        EXPECT_NE(got, 0u);
        // Registered before the advert is shown, so even one closed at once is counted.
        ads.onClosed(got, [this] { ++closed; });
        if (rewarded)
            ads.showRewarded(got, [this] { ++rewards; });
        else
            ads.showInterstitial(got);
        EXPECT_TRUE(overlay.up());
        return got;
    }
    Vec2 closeButton() const { return AdOverlay::layout(kScreen).close.centre(); }
};

TEST(AdOverlay, WhileUpNoPointerKeyOrPadPressReachesTheGameButAReleaseStillDoes) {
    AdWindow w(0);
    w.overlay.keyDown("J");  // held from before the advert
    ASSERT_EQ(w.counter->presses, 1);
    w.show(false);
    w.overlay.pointerDown(0, {640, 360}, kScreen, true);  // the card's middle
    w.overlay.pointerUp(0, {640, 360}, kScreen);
    w.overlay.pointerDown(7, {20, 20}, kScreen, false);  // a finger on the dimmed game
    w.overlay.pointerUp(7, {20, 20}, kScreen);
    w.overlay.keyDown("Pad A", 1000);
    w.overlay.keyUp("Pad A", 1000);
    w.overlay.keyDown("Space");
    EXPECT_EQ(w.counter->presses, 1) << "nothing under the card was pressed";
    EXPECT_TRUE(w.overlay.up()) << "only the close button and the back keys close it";
    // The overlay holds back presses but passes releases on. Without that, J, pressed before the
    // card came up, would leave the Button held for good.
    w.overlay.keyUp("J");
    EXPECT_EQ(w.counter->releases, 1) << "the control held before the advert lets go";
    EXPECT_FALSE(w.button->held());

    w.overlay.keyDown("Escape");
    EXPECT_FALSE(w.overlay.up());
    // The same spot the card swallowed above. It now lands on the Button and takes the count from
    // 1 to 2.
    w.overlay.pointerDown(0, {640, 360}, kScreen, true);
    EXPECT_EQ(w.counter->presses, 2) << "with the card gone the game gets input again";
    w.overlay.pointerUp(0, {640, 360}, kScreen);
}

TEST(AdOverlay, TheCloseButtonAndTheBackKeysCloseAnInterstitialButAPressDraggedOffDoesNot) {
    AdWindow w(3600);  // an interstitial may be closed however long it runs
    // The second point is the middle of the screen, well away from the close button but still over
    // the game's Button, so a leaked press would show in the final count.
    const Vec2 onClose = w.closeButton(), offClose{640, 360};
    struct Way {
        const char* what;
        std::function<void()> act;
        bool closes;
    };
    // Each way presses and releases through the overlay alone. The two dragged ones show that both
    // the press and the release must land on the close button.
    const std::vector<Way> ways{
        {"click on the close button",
         [&] {
             w.overlay.pointerDown(0, onClose, kScreen, true);
             w.overlay.pointerUp(0, onClose, kScreen);
         },
         true},
        {"tap on the close button",
         [&] {
             w.overlay.pointerDown(9, onClose, kScreen, false);
             w.overlay.pointerUp(9, onClose, kScreen);
         },
         true},
        {"pressed on it, released off it",
         [&] {
             w.overlay.pointerDown(0, onClose, kScreen, true);
             w.overlay.pointerUp(0, offClose, kScreen);
         },
         false},
        {"pressed off it, released on it",
         [&] {
             w.overlay.pointerDown(0, offClose, kScreen, true);
             w.overlay.pointerUp(0, onClose, kScreen);
         },
         false},
        {"Escape",
         [&] {
             w.overlay.keyDown("Escape");
             w.overlay.keyUp("Escape");
         },
         true},
        {"controller B",
         [&] {
             w.overlay.keyDown("Pad B", 1003);
             w.overlay.keyUp("Pad B", 1003);
         },
         true},
        {"controller back",
         [&] {
             w.overlay.keyDown("Pad Back", 1003);
             w.overlay.keyUp("Pad Back", 1003);
         },
         true},
    };
    for (const Way& way : ways) {
        // All the ways share one window and its running count, so each is judged by the change
        // from here and not by the total.
        const int before = w.closed;
        w.show(false);
        way.act();
        w.settle();
        EXPECT_EQ(w.overlay.up(), !way.closes) << way.what;
        EXPECT_EQ(w.closed, before + (way.closes ? 1 : 0)) << way.what << ": the closed event reaches the game";
        // The dragged ways leave the card up. It is closed here, and the settle() after it
        // delivers that closed event now, so it is not counted against the next way.
        if (w.overlay.up()) w.overlay.close();
        w.settle();
    }
    EXPECT_EQ(w.counter->presses, 0);
}

TEST(AdOverlay, ARewardedAdvertPaysOnlyWhenClosedAfterItsFullLength) {
    struct Case {
        float showLength;
        const char* status;
        int rewards;
    };
    // An hour cannot run out during the test, and the seconds left round up, so the card still
    // reads 3600 a moment after it appears. A length of 0 is complete at once, so the same click
    // on the close button pays.
    for (Case c : {Case{3600, "Reward in 3600 s", 0}, Case{0, "Reward earned: close to collect", 1}}) {
        AdWindow w(c.showLength);
        w.show(true);
        const auto card = AdOverlay::card(w.ads, AdOverlay::Clock::now());
        ASSERT_TRUE(card);
        EXPECT_TRUE(card->rewarded);
        EXPECT_EQ(card->status, c.status);
        w.overlay.pointerDown(0, w.closeButton(), kScreen, true);
        w.overlay.pointerUp(0, w.closeButton(), kScreen);
        // Closing takes the card down, but the reward and closed counts are only checked once a
        // frame has run.
        w.settle();
        EXPECT_FALSE(w.overlay.up()) << c.showLength;
        EXPECT_EQ(w.rewards, c.rewards) << c.showLength;
        EXPECT_EQ(w.closed, 1) << c.showLength << ": closing early still closes";
    }
}

TEST(AdOverlay, TheCardCountsTheSecondsLeftAndFillsItsBar) {
    AdWindow w(10);
    w.show(true);
    // card() takes the time as an argument, so the test adds offsets to the moment the advert
    // appeared and needs no sleeping.
    const auto since = w.ads.showing()->since;
    struct Case {
        double after;
        const char* status;
        float progress;
    };
    // Seconds left are rounded up: 2.5 s into 10 leaves 7.5, shown as 8, and 9.9 s leaves 0.1,
    // shown as 1. The bar is the elapsed share, 2.5 / 10 = 0.25, and stays at 1 when 60 s have
    // passed.
    for (Case c : {Case{0, "Reward in 10 s", 0}, Case{2.5, "Reward in 8 s", 0.25f}, Case{9.9, "Reward in 1 s", 0.99f},
                   Case{10, "Reward earned: close to collect", 1}, Case{60, "Reward earned: close to collect", 1}}) {
        const auto card = AdOverlay::card(
            w.ads, since + std::chrono::duration_cast<AdOverlay::Clock::duration>(std::chrono::duration<double>(c.after)));
        ASSERT_TRUE(card);
        EXPECT_EQ(card->status, c.status) << c.after;
        EXPECT_NEAR(card->progress, c.progress, 1e-3) << c.after;
    }
}

// A 320x180 software surface: the canvas at a quarter scale, so the banner is 120x19 pixels at the bottom.
TEST(AdOverlay, TheBannerIsDrawnOnlyWhileLoadedAndTheCardDimsEverything) {
    AdWindow w(0);
    constexpr int kW = 320, kH = 180;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    auto& cam = w.world.createObject("Camera").add<Camera>();
    // Pure blue, which neither the banner's light bar nor the dimmed scene can be mistaken for;
    // the sky check below relies on it.
    cam.background = {0, 0, 1, 1};
    cam.setScreenSize({kW, kH});
    w.world.runPendingCreation();
    {
        // The painter lives in this inner scope so that it is gone before the renderer it draws
        // with is destroyed.
        SdlPainter art(sdl, w.world.log());
        SceneWalk walk;
        DrawList list;
        auto pixel = [&](int x, int y) {
            walk.walk(w.world, {kW, kH}, list);  // the world's service draws its adverts over the scene
            art.paint(list);
            // SDL may batch draw commands, so they are flushed before the surface's memory is read
            // directly.
            SDL_RenderFlush(sdl);
            SDL_Color c;
            // Rows are pitch bytes apart, which can be more than the width times 4, the size of
            // one RGBA32 pixel.
            const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
            SDL_GetRGBA(*reinterpret_cast<const Uint32*>(p), surface->format, &c.r, &c.g, &c.b, &c.a);
            return c;
        };
        auto sky = [](SDL_Color c) { return c.r < 40 && c.g < 40 && c.b > 215; };
        // The 120x19 banner is centred, so it spans x 100 to 220 and y 161 to 180. The point (205,
        // 172) is inside it, y 150 is above it, and x 10 is left of it.
        const int bannerX = 205, bannerY = 172, aboveY = 150;  // right of the label; just above the bar

        const AdHandle banner = w.ads.createBanner("unit-b");
        EXPECT_TRUE(sky(pixel(bannerX, bannerY))) << "created, not loaded";
        w.ads.loadBanner(banner, {});
        w.ads.waitIdle();
        const SDL_Color bar = pixel(bannerX, bannerY);
        EXPECT_FALSE(sky(bar)) << "loaded";
        EXPECT_GT(bar.r, 200) << "the light bar";
        EXPECT_TRUE(sky(pixel(bannerX, aboveY)));
        EXPECT_TRUE(sky(pixel(10, bannerY))) << "centred, not across a wide screen's whole width";

        w.show(false);
        const SDL_Color dim = pixel(2, 2);
        EXPECT_LT(dim.b, 110) << "the game dims behind the card";
        const AdOverlay::Box close = AdOverlay::layout({kW, kH}).close;
        // Layout coordinates grow upwards and surface rows downwards, hence the kH minus y below.
        // An offset of 0.38 of the height stays inside the half-height of 0.5 but clears the mark
        // in the middle.
        const Vec2 top = close.centre() + Vec2{0, close.size.y * 0.38f};  // the disc above the mark
        EXPECT_GT(pixel(static_cast<int>(top.x), kH - static_cast<int>(top.y)).r, 180)
            << "the close button is where a click closes";
        // The card must go first, or its dimming would fail the sky check after the banner is
        // destroyed.
        w.overlay.close();

        w.ads.destroyBanner(banner);
        EXPECT_TRUE(sky(pixel(bannerX, bannerY))) << "destroyed";
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

TEST(AdOverlay, AWindowThatCannotOpenExitsWith1AndSaysWhy) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("sidearm_nowindow_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string err = (dir / "stderr.txt").string();
    // SDL has no video driver of this name, so opening the window fails on any machine, with or
    // without a display.
    const std::string cmd = "env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=no-such-driver " + std::string(SIDEARM_BINARY) +
                            " --data-dir " + (dir / "data").string() + " --frames 1 2>" + err;
    const int status = std::system(cmd.c_str());
    std::stringstream text;
    text << std::ifstream(err).rdbuf();
    // Cleared before the assertions, since a failed ASSERT returns at once and would leave the
    // directory behind. The message has already been read into text.
    fs::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(text.str().find("error: cannot open a window: "), std::string::npos) << text.str();
}

}  // namespace
}  // namespace sidearm::testing
