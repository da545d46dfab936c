/*
 * Feeds made-up clock times to the frame counter and checks its on-screen figure, its whole-run
 * summary and the commands it draws.
 */
#include "platform/FpsOverlay.hpp"

#include <gtest/gtest.h>

namespace sidearm {
namespace {

using std::chrono::milliseconds;

TEST(FpsOverlay, FiguresFollowTheFramesAndTheLongestGapIsKept) {
    FpsOverlay fps;
    EXPECT_EQ(fps.summary(), "fps: 0 frames, too few to measure");
    DrawList list;
    fps.draw(list);
    EXPECT_TRUE(list.commands().empty()) << "nothing to show before a figure is measured";

    const auto t0 = FpsOverlay::Clock::time_point{} + milliseconds(1000);
    // 20 ms frames, one of them 100 ms: the refresh every half second shows the figures of its span.
    long ms = 0;
    // The first tick only starts the clock, so 30 ticks give 29 gaps: from 20 ms to 680 ms, 0.66
    // s, or 22.76 ms each. The refresh at 520 ms covers 21 of them.
    for (int i = 0; i < 30; ++i) fps.tick(t0 + milliseconds(ms += (i == 10 ? 100 : 20)));
    EXPECT_EQ(fps.frames(), 30);
    EXPECT_EQ(fps.text(), "42 fps  23.8 ms") << "the first half second: 21 frames in 500 ms";
    EXPECT_EQ(fps.summary(), "fps: 30 frames in 0.66 s, 44 a second; frame time 22.76 ms on average, 100.00 ms at most");
    fps.draw(list);
    ASSERT_EQ(list.commands().size(), 2u);
    const auto* label = std::get_if<DrawList::Label>(&list.commands()[1]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, fps.text()) << "drawn over the backing box";
}

}  // namespace
}  // namespace sidearm
