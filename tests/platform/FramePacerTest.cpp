// A window without working vsync waits out the rest of each refresh instead of spinning a core;
// one with vsync adds no wait, unless its frames show the vsync is not holding.
#include "platform/FramePacer.hpp"

#include <gtest/gtest.h>

namespace sidearm {
namespace {

TEST(FramePacer, WithoutVsyncTheRestOfTheRefreshIsWaitedOut) {
    FramePacer pacer(50, false);  // 20 ms a refresh
    struct Case {
        double took, wait;
    };
    for (Case c : {Case{0.001, 0.019}, Case{0.015, 0.005}, Case{0.020, 0}, Case{0.1, 0}})
        EXPECT_NEAR(pacer.waitAfter(c.took), c.wait, 1e-9) << c.took;
    EXPECT_NEAR(FramePacer(0, false).interval(), 1 / 60.0, 1e-12) << "an unknown refresh is taken as 60 Hz";
}

TEST(FramePacer, VsyncIsTrustedUntilFramesKeepComingFast) {
    FramePacer pacer(60, true);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(pacer.waitAfter(1 / 60.0), 0) << "vsync holding";
    EXPECT_EQ(pacer.waitAfter(0.001), 0);
    EXPECT_EQ(pacer.waitAfter(0.001), 0);
    EXPECT_EQ(pacer.waitAfter(0.02), 0) << "a slow frame between resets the count";
    EXPECT_FALSE(pacer.pacing());
    for (int i = 0; i < FramePacer::kFastFrames - 1; ++i) EXPECT_EQ(pacer.waitAfter(0.001), 0);
    EXPECT_NEAR(pacer.waitAfter(0.001), 1 / 60.0 - 0.001, 1e-9) << "the third fast frame in a row";
    EXPECT_TRUE(pacer.pacing());
    EXPECT_NEAR(pacer.waitAfter(0.002), 1 / 60.0 - 0.002, 1e-9) << "and pacing stays";
}

}  // namespace
}  // namespace sidearm
