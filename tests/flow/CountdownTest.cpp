/*
 * Checks a countdown that shows the whole seconds left on the level clock, then "GO!", and removes
 * its object once the time left is negative. The fixture builds a world with the countdown on a
 * holder object and, if wanted, a text on a child of it. Tests move the clock with until() or
 * single frames, then read the text, the collected error lines and whether the holder still
 * exists.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/World.hpp"
#include "flow/Countdown.hpp"
#include "host/Log.hpp"
#include "host/Text.hpp"

namespace sidearm {
namespace {

struct Count {
    World world;
    std::vector<std::string> errors;
    Object* holder = nullptr;
    Countdown* count = nullptr;
    Text* text = nullptr;
    // Turns false when the holder is removed. The raw pointers above do not, so check this before
    // using them after a removal.
    Ref<Object> alive;

    explicit Count(float from, bool withText = true) {
        // The sink captures this, so a Count must stay where it was constructed.
        world.log().addSink([this](LogLevel l, std::string_view t) {
            if (l == LogLevel::Error) errors.emplace_back(t);
        });
        world.startEmptyScene("b1");
        holder = &world.createObject("Countdown");
        alive = holder;
        count = &holder->add<Countdown>();
        // The start value and the text are set before runPendingCreation(), so the component has
        // them by the time its creation is carried out.
        count->CountdownFrom = from;
        if (withText) {
            text = &world.createObject("Text", holder).add<Text>();
            count->CountdownText = text;
        }
        world.runPendingCreation();
    }
    // Frames of dt until the level clock reads t.
    // Sixteenths of a second add up exactly, so "exactly 1 left" is exactly that.
    void until(double t, float dt = 0.0625f) {
        while (world.levelTime() + dt / 2 < t) world.frame(dt);
    }
};

TEST(Countdown, LabelRoundsToTheNearestWholeSecondThenSaysGo) {
    // Halves round up: 2.5 gives 3 and 12.5 gives 13, where rounding halves to even would give 2
    // and 12. Anything below 1 is "GO!", even 0.999, which would round to 1.
    const struct {
        double remaining;
        const char* shows;
    } cases[] = {{3, "3"}, {2.5, "3"},     {2.49, "2"}, {1.5, "2"},    {1.49, "1"},
                 {1, "1"}, {0.999, "GO!"}, {0, "GO!"},  {-0.5, "GO!"}, {12.5, "13"}};
    for (auto c : cases) EXPECT_EQ(Countdown::label(c.remaining), c.shows) << c.remaining;
}

TEST(Countdown, FromThreeReadsThreeTwoOneGoAndIsGone) {
    Count c(3);
    // Times must ascend, because until() only moves forward. They lie one frame either side of
    // each change: at 0.4375 there is 2.5625 left, shown as 3, and at 0.5625 there is 2.4375,
    // shown as 2.
    const struct {
        double at;
        const char* shows;
    } steps[] = {{0.4375, "3"}, {0.5625, "2"}, {1.4375, "2"}, {1.5625, "1"}, {2, "1"}, {2.0625, "GO!"}, {2.9375, "GO!"}};
    for (auto s : steps) {
        c.until(s.at);
        EXPECT_EQ(c.text->text, s.shows) << s.at;
        EXPECT_TRUE(c.alive) << s.at;
    }
    c.until(3.0);  // exactly 0 left keeps the object
    EXPECT_EQ(c.text->text, "GO!");
    EXPECT_TRUE(c.alive);
    c.world.frame(0.0625f);  // the first negative remaining removes it, children included
    EXPECT_FALSE(c.alive);
    EXPECT_EQ(c.world.findByName("Text"), nullptr);
    EXPECT_TRUE(c.errors.empty());
}

TEST(Countdown, FromZeroSaysGoAndLeavesOnceTimeHasPassed) {
    Count c(0);
    c.world.setTimeScale(0);
    c.world.frame(0.05f);  // no game time yet: exactly 0 left
    EXPECT_EQ(c.text->text, "GO!");
    EXPECT_TRUE(c.alive);
    c.world.setTimeScale(1);
    c.world.frame(0.05f);
    EXPECT_FALSE(c.alive);
}

TEST(Countdown, APauseFreezesTheCount) {
    Count c(3);
    c.until(1.8);  // 1.2 left
    EXPECT_EQ(c.text->text, "1");
    c.world.setTimeScale(0);
    // These frames add up to 5 s, more than enough to finish the count if it ignored the time
    // scale.
    for (int i = 0; i < 100; ++i) c.world.frame(0.05f);
    EXPECT_EQ(c.text->text, "1");
    EXPECT_TRUE(c.alive);
}

TEST(Countdown, ACountdownMadeLaterCountsFromTheLevelsLoad) {
    Count c(3);
    c.until(2.2);
    Object& late = c.world.createObject("Late");
    auto& second = late.add<Countdown>();
    second.CountdownFrom = 3;
    second.CountdownText = &c.world.createObject("LateText", &late).add<Text>();
    // The clock goes from 2.1875 to 2.2375, leaving 0.7625 of 3, hence "GO!". Counted from its own
    // creation, the late one would still show 3.
    c.world.frame(0.05f);
    EXPECT_EQ(second.CountdownText->text, "GO!");
}

TEST(Countdown, WithoutATextItReportsOnceAndStillLeaves) {
    Count c(1, false);
    // Many frames pass before the count of 1 runs out, so comparing the whole list also catches a
    // message repeated each frame.
    c.until(1.2);
    EXPECT_EQ(c.errors, (std::vector<std::string>{"STATUS INDICATOR: No text object referenced!"}));
    EXPECT_FALSE(c.alive);
}

}  // namespace
}  // namespace sidearm
