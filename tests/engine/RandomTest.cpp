// Random numbers: the closed range's ends are both reachable, and a seed fixes the whole run.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "host/Random.hpp"

namespace sidearm {
namespace {

TEST(Random, TheGeneratorsExtremesLandOnTheRangesEnds) {
    constexpr auto kLeast = std::mt19937_64::min(), kMost = std::mt19937_64::max();
    const struct {
        float lo, hi;
    } ranges[] = {{0, 1}, {-0.25f, 0.25f}, {3, 7}, {-5, -2}, {2, 2}};
    for (auto r : ranges) {
        EXPECT_EQ(Random::between(r.lo, r.hi, kLeast), r.lo) << r.lo << ".." << r.hi;
        EXPECT_EQ(Random::between(r.lo, r.hi, kMost), r.hi) << r.lo << ".." << r.hi;
        const float mid = Random::between(r.lo, r.hi, kLeast + (kMost - kLeast) / 2);
        EXPECT_NEAR(mid, (r.lo + r.hi) / 2, 1e-6) << r.lo << ".." << r.hi;
    }
}

TEST(Random, DrawsStayInsideTheRangeAndSpreadAcrossIt) {
    Random random(7);
    int low = 0, high = 0;
    for (int i = 0; i < 10000; ++i) {
        const float v = random.range(-1, 1);
        ASSERT_GE(v, -1);
        ASSERT_LE(v, 1);
        low += v < -0.9f;
        high += v > 0.9f;
    }
    // About 500 each; far fewer would mean an end is out of reach.
    EXPECT_GT(low, 350);
    EXPECT_GT(high, 350);
}

TEST(Random, TheSameSeedGivesTheSameRunAndReseedingStartsItOver) {
    auto run = [](Random& r) {
        std::vector<float> v;
        for (int i = 0; i < 64; ++i) v.push_back(r.range(0, 100));
        return v;
    };
    Random a(42), b(42), other(43);
    const auto first = run(a);
    EXPECT_EQ(first, run(b));
    EXPECT_NE(first, run(other));
    a.seed(42);
    EXPECT_EQ(run(a), first);
}

}  // namespace
}  // namespace sidearm
