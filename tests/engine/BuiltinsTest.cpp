// The built-in components' engine side: camera projection, UI rectangles, buttons, sound channels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/AudioOut.hpp"
#include "engine/Probe.hpp"
#include "host/Button.hpp"
#include "host/Camera.hpp"
#include "host/Input.hpp"
#include "host/ParticleEffect.hpp"
#include "host/SceneEvents.hpp"
#include "host/SceneSwitch.hpp"
#include "host/SoundChannel.hpp"
#include "host/UIRect.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

using test::Probe;
using test::TestWorld;

// Checks the built-in components against small worlds made on the spot: a test adds the component
// to an object, sets its fields, calls it, and reads back geometry, poke counts, log entries or
// recorded audio events. The camera projection and rectangle tests need no running world, since
// their results follow from the fields alone. The others start the world first, and step it where
// an effect waits for a frame, such as a removal, a delay or a scene load.
TEST(Camera, ProjectsOrthographicallyAroundItsPositionWithPixelsFromBottomLeft) {
    TestWorld t;
    auto& o = t.object("Cam");
    o.transform().setPosition({10, 5, -10});
    auto& cam = o.add<Camera>();
    cam.orthographicSize = 5;  // 10 units tall on 720 pixels: 72 pixels per unit
    struct Case {
        Vec3 world;
        Vec2 screen;
    };
    // The camera sits at pixel (640, 360) of a 1280 by 720 screen. One unit right gives 640 + 72 =
    // 712; five units down gives 360 - 5 * 72 = 0, whatever the depth. The last point lands at x =
    // 640 - 720 = -80: points off the screen are not clamped. The way back cannot recover depth,
    // so z comes out as 0 even for the point at z = 3.
    for (Case c :
         {Case{{10, 5, 0}, {640, 360}}, Case{{11, 5, 0}, {712, 360}}, Case{{10, 0, 3}, {640, 0}}, Case{{0, 10, 0}, {-80, 720}}}) {
        Vec2 s = cam.worldToScreen(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3);
        Vec3 back = cam.screenToWorld(s);
        EXPECT_NEAR(back.x, c.world.x, 1e-4);
        EXPECT_NEAR(back.y, c.world.y, 1e-4);
        EXPECT_EQ(back.z, 0);
    }
}

TEST(Camera, MainCameraIsTheFirstShownOne) {
    TestWorld t;
    auto& a = t.object("A");
    auto& ca = a.add<Camera>();
    auto& cb = t.object("B").add<Camera>();
    t.start();
    EXPECT_EQ(t->mainCamera(), &ca);
    a.setShown(false);
    EXPECT_EQ(t->mainCamera(), &cb);
    // The removal is checked only after a step. With the first camera hidden and the second gone,
    // the answer is null, so callers must allow for having no main camera.
    t->remove(cb.object());
    t.step();
    EXPECT_EQ(t->mainCamera(), nullptr);
}

TEST(UIRect, NestedRectanglesAnchorInTheirParentAndScaleWithLocalScale) {
    TestWorld t;
    auto& canvas = t.object("Canvas");
    auto& panel = t.object("Panel", &canvas);
    auto& button = t.object("Button", &panel);
    auto& p = panel.add<UIRect>();
    p.anchor = {1, 0};  // bottom right of the canvas
    p.pivot = {1, 0};
    p.position = {-20, 20};
    p.size = {400, 200};
    auto& b = button.add<UIRect>();  // centred in the panel
    b.size = {100, 50};
    b.position = {10, 0};

    // The minimum corner is the parent's corner plus anchor times parent size, plus position, less
    // pivot times own size. For the panel, x is 1280 - 20 - 400 = 860. The button keeps the
    // default centre anchor and pivot, so its x is 860 + 200 + 10 - 50 = 1020.
    UIRect::Box pb = p.box();
    EXPECT_EQ(pb.min, (Vec2{1280 - 20 - 400, 20}));
    EXPECT_EQ(pb.size, (Vec2{400, 200}));
    UIRect::Box bb = b.box();
    EXPECT_EQ(bb.min, (Vec2{860 + 200 + 10 - 50, 20 + 100 - 25}));

    panel.transform().setLocalScale({2, 2, 1});  // grows about its pivot; children scale along
    pb = p.box();
    EXPECT_EQ(pb.min, (Vec2{1280 - 20 - 800, 20}));
    EXPECT_EQ(pb.size, (Vec2{800, 400}));
    // The panel's scale also doubles the button's offset, from 10 to 20, and its size, so its x is
    // 460 + 400 + 20 - 100 = 780. The panel's own offset of -20 stays unscaled, because its parent
    // did not grow. The button then spans 780 to 980, which is why 759 falls outside.
    bb = b.box();
    EXPECT_EQ(bb.size, (Vec2{200, 100}));
    EXPECT_EQ(bb.min, (Vec2{460 + 400 + 20 - 100, 20 + 200 - 50}));
    EXPECT_TRUE(bb.contains({860, 220}));
    EXPECT_FALSE(bb.contains({759, 220}));
}

TEST(Button, PressSelectsTheButtonThenRunsBindingsAndReleaseRunsReleaseThenClick) {
    TestWorld t;
    // Bindings name the component kind and operation as text, so the kind has to be registered for
    // them to be found.
    t->registry().add<Probe>();
    std::vector<std::string> j;
    auto& target = t.object("Target");
    auto& p = test::probe(target, j, "target");
    auto& bo = t.object("Fire");
    auto& b = bo.add<Button>();
    b.onPress = {{&target, "Probe", "Poke"}};
    b.onRelease = {{&target, "Probe", "Poke"}, {&target, "Probe", "Nope"}};
    b.onClick = {{&target, "Probe", "Poke"}};
    t.start();
    j.clear();

    b.release();
    EXPECT_EQ(p.pokes, 0) << "a release without a press does nothing";
    b.press();
    EXPECT_EQ(t->input().selected(), &bo);
    EXPECT_EQ(p.pokes, 1);
    EXPECT_TRUE(b.held());
    b.release(false);
    EXPECT_EQ(p.pokes, 2) << "onRelease only: the release was not a click";
    EXPECT_EQ(t.log().count(LogLevel::Warning), 1) << "an unknown operation is reported, the rest still run";
    b.press();
    b.release();
    // Up from 2: one poke for the press, one for the release and one for the click, since a plain
    // release counts as a click.
    EXPECT_EQ(p.pokes, 5);

    b.interactable = false;
    b.press();
    EXPECT_EQ(p.pokes, 5) << "a button that is not interactable ignores presses";
    b.interactable = true;
    t->remove(target);
    t.step();
    // Selection does not depend on the bindings, so the button is still selected when its target
    // no longer exists.
    b.press();  // the bound object is gone: nothing to call, nothing to crash
    EXPECT_EQ(t->input().selected(), &bo);
}

TEST(SceneEvents, CallsItsBindingsOnTheFirstFrameOrAfterItsDelayOfGameTime) {
    for (float delay : {0.f, 0.5f}) {
        TestWorld t;
        t->registry().add<Probe>();
        std::vector<std::string> j;
        auto& target = t.object("Target");
        auto& p = test::probe(target, j, "target");
        auto& events = t.object("Events").add<SceneEvents>();
        events.delay = delay;
        // The same binding twice is two calls, so a full run gives 2 pokes and a second run would
        // show as 4.
        events.calls = {{&target, "Probe", "Poke"}, {&target, "Probe", "Poke"}};
        t.start();
        t.step();
        EXPECT_EQ(p.pokes, delay > 0 ? 0 : 2) << "delay " << delay;
        // Goes 0.1 s past the delay, so the delayed calls have come due and a repeat of the
        // immediate ones would be caught.
        t.stepFor(delay + 0.1);
        EXPECT_EQ(p.pokes, 2) << "once only, delay " << delay;
    }
}

TEST(SceneSwitch, LoadsANameOfTheSceneListAtTheEndOfTheFrameAndRefusesAnyOther) {
    TestWorld t;
    auto& bad = t.object("Bad").add<SceneSwitch>();
    bad.scene = "../scenes/b1";  // a path, not a name of the list: nothing is built from it
    auto& good = t.object("Good").add<SceneSwitch>();
    good.scene = "b2";
    t.start();
    bad.Load();
    t.step();
    EXPECT_EQ(t->activeSceneName(), "test");
    EXPECT_EQ(t.log().count(LogLevel::Error), 1);
    good.Load();
    EXPECT_EQ(t->activeSceneName(), "test") << "a load waits for the end of the frame";
    t.step();
    EXPECT_EQ(t->activeSceneName(), "b2");
}

TEST(SoundChannel, PlaysThroughTheWorldsAudioAndRestartsWhenPlayedAgain) {
    TestWorld t;
    auto& s = t.object("S").add<SoundChannel>();
    s.clip = SoundClip::Music;
    s.volume = 0.5f;
    s.loop = true;
    t.start();
    s.play();
    EXPECT_TRUE(s.isPlaying());
    s.play();
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    const auto& e = t.audio().events();
    // Two plays and one stop give four events, because playing again first stops the voice in use:
    // start, stop, start, stop.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].clip, "Music");
    EXPECT_EQ(e[0].volume, 0.5f);
    EXPECT_TRUE(e[0].loop);
    EXPECT_TRUE(e[1].stop);
    EXPECT_EQ(e[1].voice, e[0].voice);
    EXPECT_FALSE(e[2].stop);
    EXPECT_TRUE(e[3].stop);
    s.play();
    t->remove(s.object());
    t.step();
    EXPECT_TRUE(t.audio().events().back().stop) << "removal stops the channel";
}

TEST(ParticleEffect, BurstEndsAfterItsLifetimeUnlessLooping) {
    TestWorld t;
    auto& fx = t.object("Fx").add<ParticleEffect>();
    fx.lifetime = 0.1f;
    t.start();
    fx.play();
    EXPECT_TRUE(fx.isPlaying());
    // One step of 0.2 s is twice the lifetime, so a burst that does not loop must be over.
    t.step(1, 0.2f);
    EXPECT_FALSE(fx.isPlaying());
    fx.loop = true;
    fx.play();
    t.step(1, 0.2f);
    EXPECT_TRUE(fx.isPlaying());
    fx.stop();
    EXPECT_FALSE(fx.isPlaying());
    // Counts calls of play(), not rounds of the loop: the looping effect outlived its lifetime
    // without adding to the number.
    EXPECT_EQ(fx.plays(), 2);
}

}  // namespace
}  // namespace sidearm
