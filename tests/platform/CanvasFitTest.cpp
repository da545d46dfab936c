// The canvas follows the window: 720 high and as wide as the window's shape (at least 1280 wide, so a
// portrait screen grows it upward), its edges the window's edges, so anchored controls sit at the
// window's corners at any size; hit testing measures on the same canvas.
#include "platform/CanvasFit.hpp"

#include "platform/InputMapper.hpp"
#include "platform/PlatformFixture.hpp"

namespace sidearm::testing {
namespace {

struct Screen {
    const char* what;
    Vec2 pixels;
    Vec2 canvas;
    float scale;
};
const Screen kScreens[] = {
    {"16:9", {1280, 720}, {1280, 720}, 1},
    {"16:9 at twice the pixels", {2560, 1440}, {1280, 720}, 2},
    {"21:9", {1680, 720}, {1680, 720}, 1},
    {"4:3", {1024, 768}, {1280, 960}, 0.8f},
    {"portrait", {720, 1280}, {1280, 2275.56f}, 0.5625f},
};

TEST(CanvasFit, TheCanvasIsAtLeast1280x720AndHasTheWindowsShape) {
    for (const Screen& s : kScreens) {
        const CanvasFit fit(s.pixels);
        EXPECT_NEAR(fit.scale(), s.scale, 1e-4) << s.what;
        EXPECT_NEAR(fit.canvas().size.x, s.canvas.x, 0.05) << s.what;
        EXPECT_NEAR(fit.canvas().size.y, s.canvas.y, 0.05) << s.what;
        const Vec2 corner = fit.toScreen(fit.canvas().size);
        EXPECT_NEAR(corner.x, s.pixels.x, 0.05) << s.what << ": no bars";
        EXPECT_NEAR(corner.y, s.pixels.y, 0.05) << s.what << ": no bars";
        EXPECT_EQ(fit.canvas().safe.min.x, 0) << s.what;
        EXPECT_EQ(fit.canvas().safe.size.x, fit.canvas().size.x) << s.what;
    }
    const CanvasFit minimised({0, 0});
    EXPECT_GT(minimised.scale(), 0) << "a minimised window must not divide by zero";
}

TEST(CanvasFit, UnsafeEdgesShrinkTheSafeAreaNeverBelowNothing) {
    const CanvasFit notch({2560, 1440}, {.left = 100, .bottom = 0, .right = 60, .top = 20});
    EXPECT_FLOAT_EQ(notch.canvas().safe.min.x, 50);
    EXPECT_FLOAT_EQ(notch.canvas().safe.size.x, 1280 - 50 - 30);
    EXPECT_FLOAT_EQ(notch.canvas().safe.size.y, 720 - 10);
    const CanvasFit absurd({1280, 720}, {.left = 5000, .bottom = 5000, .right = 5000, .top = 5000});
    EXPECT_GE(absurd.canvas().safe.size.x, 0);
    EXPECT_GE(absurd.canvas().safe.size.y, 0);
    EXPECT_TRUE(absurd.canvas().safe.min.x <= absurd.canvas().size.x);
}

class CanvasLayoutTest : public PlatformTest {};

// A corner button stays in its corner of the window, a centred panel in the middle, and a stretched
// backdrop covers all of it, at every shape; the mapper hits the button where it is drawn.
TEST_F(CanvasLayoutTest, AnchorsFollowTheWindowsEdgesAndHitTestingFollowsThem) {
    Button& pause = addButton("Pause", {0, 0}, {100, 100});
    auto* rect = pause.object().get<UIRect>();
    rect->anchor = rect->pivot = {1, 1};
    rect->position = {-24, -24};
    Object& backdrop = world.createObject("Backdrop");
    auto& cover = backdrop.add<UIRect>();
    cover.stretch = true;
    cover.size = {1280, 720};  // the size a fixed layout gave it: unused once stretched
    world.runPendingCreation();
    InputMapper mapper(world);
    for (const Screen& s : kScreens) {
        const CanvasFit fit(s.pixels);
        world.setCanvas(fit.canvas());
        const UIRect::Box b = rect->box();
        EXPECT_NEAR(b.min.x + b.size.x, fit.canvas().size.x - 24, 0.05) << s.what;
        EXPECT_NEAR(b.min.y + b.size.y, fit.canvas().size.y - 24, 0.05) << s.what;
        EXPECT_NEAR(cover.box().size.x, fit.canvas().size.x, 0.05) << s.what;
        EXPECT_NEAR(cover.box().size.y, fit.canvas().size.y, 0.05) << s.what;

        const Vec2 nearCorner = s.pixels - Vec2{74, 74} * fit.scale();
        const int before = counter->presses;
        mapper.pointerDown(1, s.pixels * 0.5f, s.pixels, false);
        mapper.pointerUp(1, s.pixels * 0.5f, s.pixels);
        EXPECT_EQ(counter->presses, before) << s.what << ": the middle is open field";
        mapper.pointerDown(1, nearCorner, s.pixels, false);
        EXPECT_EQ(counter->presses, before + 1) << s.what << ": pressed in the window's corner";
        mapper.pointerUp(1, nearCorner, s.pixels);
    }
}

}  // namespace
}  // namespace sidearm::testing
