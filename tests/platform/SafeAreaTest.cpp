// A notch's insets (a phone's page reports them) hold through the whole frame: the frame's canvas, the
// drawing's walk and the pointers all measure the HUD in the same safe area, so a control drawn clear of
// the notch is pressed where it is drawn.
#include "platform/FrameDriver.hpp"
#include "platform/InputMapper.hpp"
#include "platform/SceneWalk.hpp"

#include "PlatformFixture.hpp"

namespace sidearm::testing {
namespace {

using SafeAreaTest = PlatformTest;

TEST_F(SafeAreaTest, TheInsetsHoldForTheFrameTheDrawingAndThePointers) {
    constexpr Vec2 kScreen{1280, 720};
    constexpr ScreenInsets kNotch{200, 40, 0, 0};  // a notch on the left, a bar at the bottom
    addButton("Left", {100, 100}, {100, 100});     // anchored to the safe area's bottom left
    world.runPendingCreation();
    RunOptions options;
    options.headless = true;
    FrameDriver driver(world, options);
    driver.setInsets(kNotch);
    SceneWalk walk;
    walk.setInsets(kNotch);
    driver.frame(1.0f / 60, kScreen);
    DrawList list;
    walk.walk(world, kScreen, list);
    EXPECT_FLOAT_EQ(world.canvas().safe.min.x, 200) << "the walk keeps the frame's safe area";
    EXPECT_FLOAT_EQ(world.canvas().safe.min.y, 40);

    InputMapper& mapper = driver.mapper();
    mapper.pointerDown(1, {100, 100}, kScreen, false);  // where it would be with no notch: under the notch
    EXPECT_EQ(counter->presses, 0);
    mapper.pointerUp(1, {100, 100}, kScreen);
    mapper.pointerDown(2, {300, 140}, kScreen, false);  // where it is drawn
    EXPECT_EQ(counter->presses, 1);
    mapper.pointerUp(2, {300, 140}, kScreen);
    EXPECT_FLOAT_EQ(world.canvas().safe.min.x, 200) << "so do the pointers";
}

}  // namespace
}  // namespace sidearm::testing
