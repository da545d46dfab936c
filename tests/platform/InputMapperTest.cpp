/*
 * Drives the mapper with keys, mouse, touches and script calls, and reads the result off the
 * counter that the fixture binds to each button. Tests add their buttons and run the pending
 * creation before they use the mapper. The first argument of a pointer call tells pointers apart,
 * the last one of pointerDown marks the mouse, and a key's optional number names its source.
 * Counts run on through a test, so expected values add up over its steps.
 */
#include "platform/InputMapper.hpp"

#include "PlatformFixture.hpp"

namespace sidearm::testing {
namespace {

using InputMapperTest = PlatformTest;

// The canvas is 1280x720; a window of another shape letterboxes it, so pixels map through the fit.
constexpr Vec2 kScreen{1280, 720};

TEST_F(InputMapperTest, AKeyAClickAndATouchPressTheSameButton) {
    Button& fire = addButton("FireButton", {1100, 150}, {120, 120}, {"J", "Mouse Left", "Pad X"});
    world.runPendingCreation();
    InputMapper mapper(world);
    struct Way {
        const char* name;
        std::function<void()> down, up;
    };
    const Vec2 onIt{1100, 150};
    // The mouse row lies over a button that also lists Mouse Left as a key, and must still press
    // it once, not twice.
    const std::vector<Way> ways{
        {"key", [&] { mapper.keyDown("J"); }, [&] { mapper.keyUp("J"); }},
        {"pad", [&] { mapper.keyDown("Pad X", 7); }, [&] { mapper.keyUp("Pad X", 7); }},
        {"mouse", [&] { mapper.pointerDown(0, onIt, kScreen, true); }, [&] { mapper.pointerUp(0, onIt, kScreen); }},
        {"touch", [&] { mapper.pointerDown(42, onIt, kScreen, false); }, [&] { mapper.pointerUp(42, onIt, kScreen); }},
        {"touch on a 2560x1440 screen",
         [&] {
             // Twice the pixels give a scale of 2, so pixel (2200, 300) is canvas point (1100,
             // 150), the button's centre.
             mapper.pointerDown(43, onIt * 2, {2560, 1440}, false);
         },
         [&] {
             mapper.pointerUp(43, onIt * 2, {2560, 1440});
         }},
        {"touch on a 1280x1000 screen (the canvas grows upward, the bottom stays put)",
         [&] {
             // The canvas is 1280x1000 at a scale of 1. Pointer y counts from the bottom, so the
             // same pixel still hits the button.
             mapper.pointerDown(44, onIt, {1280, 1000}, false);
         },
         [&] {
             mapper.pointerUp(44, onIt, {1280, 1000});
         }},
        {"script by name", [&] { mapper.pressControl("FireButton"); }, [&] { mapper.releaseControl("FireButton"); }},
        {"script by key", [&] { mapper.pressControl("J"); }, [&] { mapper.releaseControl("J"); }},
    };
    // The running total: every way must add exactly one press, one release and one click, and
    // leave the button free for the next.
    int n = 0;
    for (const auto& way : ways) {
        ++n;
        way.down();
        EXPECT_EQ(counter->presses, n) << way.name;
        EXPECT_TRUE(fire.held()) << way.name;
        EXPECT_EQ(world.inputState().selected(), &fire.object()) << way.name;
        way.up();
        EXPECT_EQ(counter->releases, n) << way.name;
        EXPECT_EQ(counter->clicks, n) << way.name;
        EXPECT_FALSE(fire.held()) << way.name;
    }
}

TEST_F(InputMapperTest, APointerReleasedAwayFromItsButtonReleasesWithoutAClick) {
    addButton("Jump", {200, 200}, {100, 100});
    world.runPendingCreation();
    InputMapper mapper(world);
    mapper.pointerDown(3, {200, 200}, kScreen, false);
    // The button spans x 150 to 250, so 600 is well outside. The release must still reach the
    // button that was pressed, or it would stay held.
    mapper.pointerUp(3, {600, 200}, kScreen);
    EXPECT_EQ(counter->presses, 1);
    EXPECT_EQ(counter->releases, 1);
    EXPECT_EQ(counter->clicks, 0);
}

TEST_F(InputMapperTest, ThePointerPressesOnlyTheTopmostShownInteractableButton) {
    Button& below = addButton("Below", {400, 400}, {200, 200});
    // Same rectangle as the one below, so only creation order, visibility and interactability
    // decide which is hit.
    Button& above = addButton("Above", {400, 400}, {200, 200});
    world.runPendingCreation();
    InputMapper mapper(world);
    struct Case {
        const char* what;
        bool aboveShown, aboveInteractable;
        Button* pressed;
    };
    for (Case c : {Case{"both usable: the later one is on top", true, true, &above}, Case{"top one hidden", false, true, &below},
                   Case{"top one not interactable", true, false, &below}}) {
        above.object().setShown(c.aboveShown);
        above.interactable = c.aboveInteractable;
        mapper.pointerDown(0, {400, 400}, kScreen, false);
        EXPECT_TRUE(c.pressed->held()) << c.what;
        // Each flag adds 0 or 1, so this also fails if the press went through to both buttons.
        EXPECT_EQ(above.held() + below.held(), 1) << c.what;
        mapper.pointerUp(0, {400, 400}, kScreen);
    }
}

TEST_F(InputMapperTest, ALockedButtonWithSomethingToSayHearsThePointerButIsNeverHeld) {
    Button& locked = addButton("Locked", {400, 400}, {200, 200});
    locked.interactable = false;
    // This binding sets it apart from the locked button in the test above, which lets the press
    // through to the one beneath. The press runs Poke in place of Press.
    locked.onRefused.push_back({Ref<Object>(&counter->object()), "Counter", "Poke"});
    world.runPendingCreation();
    InputMapper mapper(world);
    mapper.pointerDown(0, {400, 400}, kScreen, false);
    EXPECT_EQ(counter->pokes, 1);
    EXPECT_EQ(counter->presses, 0);
    EXPECT_FALSE(locked.held());
    mapper.pointerUp(0, {400, 400}, kScreen);
    EXPECT_EQ(counter->clicks, 0);
}

TEST_F(InputMapperTest, WhatThePlayerLastPlayedWithFollowsTheirHands) {
    addButton("Jump", {400, 400}, {200, 200}, {"W", "Pad A"});
    world.runPendingCreation();
    InputMapper mapper(world);
    EXPECT_EQ(world.input().lastUsed(), InputKind::Keys) << "keys until anything else is used";
    // Each row expects another kind than the row before it, so a step that failed to update the
    // answer would show. The mouse counts as Keys, and (900, 600) lies off the button: a pointer
    // need not hit anything to count.
    const struct {
        const char* what;
        std::function<void()> down, up;
        InputKind kind;
    } ways[] = {
        {"touch",
         [&] {
             mapper.pointerDown(7, {400, 400}, kScreen, false);
         },
         [&] {
             mapper.pointerUp(7, {400, 400}, kScreen);
         },
         InputKind::Touch},
        {"pad", [&] { mapper.keyDown("Pad A", 1); }, [&] { mapper.keyUp("Pad A", 1); }, InputKind::Pad},
        {"mouse",
         [&] {
             mapper.pointerDown(0, {900, 600}, kScreen, true);
         },
         [&] {
             mapper.pointerUp(0, {900, 600}, kScreen);
         },
         InputKind::Keys},
        {"touch again",
         [&] {
             mapper.pointerDown(8, {900, 600}, kScreen, false);
         },
         [&] {
             mapper.pointerUp(8, {900, 600}, kScreen);
         },
         InputKind::Touch},
        {"keyboard", [&] { mapper.keyDown("W", 0); }, [&] { mapper.keyUp("W", 0); }, InputKind::Keys},
    };
    for (const auto& w : ways) {
        w.down();
        w.up();
        EXPECT_EQ(world.input().lastUsed(), w.kind) << w.what;
    }
}

TEST_F(InputMapperTest, TheLeftMouseButtonFiresOnlyAwayFromButtons) {
    addButton("Walk", {100, 100}, {100, 100});
    Button& fire = addButton("Fire", {1100, 100}, {100, 100}, {"Mouse Left"});
    world.runPendingCreation();
    InputMapper mapper(world);
    mapper.pointerDown(5, {640, 500}, kScreen, false);  // a touch on the open field does nothing
    EXPECT_EQ(counter->presses, 0);
    mapper.pointerUp(5, {640, 500}, kScreen);
    mapper.pointerDown(0, {640, 500}, kScreen, true);  // the mouse there fires
    EXPECT_TRUE(fire.held());
    mapper.pointerUp(0, {640, 500}, kScreen);
    EXPECT_FALSE(fire.held());
    // The pointer was never over Fire, yet its release is a click: the button was held through its
    // key, not through its rectangle.
    EXPECT_EQ(counter->clicks, 1);
    mapper.pointerDown(0, {100, 100}, kScreen, true);  // over another button: that one, and no shot
    EXPECT_FALSE(fire.held());
    EXPECT_EQ(counter->presses, 2);
    mapper.pointerUp(0, {100, 100}, kScreen);
}

TEST_F(InputMapperTest, AKeyHeldByTwoSourcesIsReleasedByTheLast) {
    Button& left = addButton("Left", {100, 100}, {100, 100}, {"Pad Left"});
    world.runPendingCreation();
    InputMapper mapper(world);
    // Sources are remembered by number, not counted: downs from 1, 2 and 1 again leave two
    // holders, so one up from each frees the button.
    mapper.keyDown("Pad Left", 1);  // the d-pad
    mapper.keyDown("Pad Left", 2);  // the stick
    mapper.keyDown("Pad Left", 1);  // a repeat
    EXPECT_EQ(counter->presses, 1);
    mapper.keyUp("Pad Left", 1);
    EXPECT_TRUE(left.held());
    mapper.keyUp("Pad Left", 2);
    EXPECT_FALSE(left.held());
    EXPECT_EQ(counter->releases, 1);
    mapper.keyUp("Pad Left", 2);  // a stray release
    EXPECT_EQ(counter->releases, 1);
}

TEST_F(InputMapperTest, AKeyPressesEveryShownButtonThatNamesItAndReleasesThemEvenIfHiddenMeanwhile) {
    Button& a = addButton("A", {100, 100}, {50, 50}, {"Space"});
    Button& b = addButton("B", {300, 100}, {50, 50}, {"W", "Space"});
    Button& hidden = addButton("C", {500, 100}, {50, 50}, {"Space"});
    hidden.object().setShown(false);
    world.runPendingCreation();
    InputMapper mapper(world);
    mapper.keyDown("Space");
    EXPECT_TRUE(a.held() && b.held());
    EXPECT_FALSE(hidden.held());
    // The release must go to the buttons the press reached, not to those shown when the key comes
    // up, or B would miss it.
    b.object().setShown(false);  // a panel closes while the key is down
    mapper.keyUp("Space");
    EXPECT_FALSE(b.held()) << "released, so a walk control cannot stick";
    EXPECT_EQ(counter->releases, 2);
}

TEST_F(InputMapperTest, ControlsExistByObjectNameOrByKeyInAnyButtonShownOrNot) {
    Button& b = addButton("RestartButton", {100, 100}, {50, 50}, {"R"});
    b.object().setShown(false);
    world.runPendingCreation();
    // The check needs only the world, not a mapper. Names and keys are compared exactly, so r does
    // not find R.
    EXPECT_TRUE(InputMapper::controlExists(world, "RestartButton"));
    EXPECT_TRUE(InputMapper::controlExists(world, "R"));
    EXPECT_FALSE(InputMapper::controlExists(world, "Counter")) << "an object without a Button is no control";
    EXPECT_FALSE(InputMapper::controlExists(world, "r"));
}

}  // namespace
}  // namespace sidearm::testing
