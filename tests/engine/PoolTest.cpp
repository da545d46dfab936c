// The records' pool: addresses that never move while it grows, freed slots taken again, and every record
// made and destroyed exactly once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Pool.hpp"

namespace sidearm {
namespace {

struct PoolProbe {
    PoolProbe(int v, int& alive) : value(v), text(std::to_string(v) + " a string too long for its own buffer"), alive(alive) {
        ++alive;
    }
    ~PoolProbe() { --alive; }
    PoolProbe(const PoolProbe&) = delete;
    PoolProbe& operator=(const PoolProbe&) = delete;
    int value;
    std::string text;
    int& alive;
};

TEST(Pool, RecordsStayPutAsItGrowsAndFreedSlotsAreTakenAgain) {
    int alive = 0;
    Pool<PoolProbe> pool;
    // Past several chunks, the largest included.
    const int n = static_cast<int>(Pool<PoolProbe>::kMaxChunk * 4);
    std::vector<PoolProbe*> made;
    for (int i = 0; i < n; ++i) made.push_back(pool.make(i, alive));
    EXPECT_EQ(alive, n);
    EXPECT_EQ(pool.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(made[static_cast<std::size_t>(i)]->value, i);  // nothing moved or was overwritten
        ASSERT_EQ(made[static_cast<std::size_t>(i)]->text, std::to_string(i) + " a string too long for its own buffer");
    }
    // Freed ones come back, the last freed first; the others are untouched.
    PoolProbe* a = made[10];
    PoolProbe* b = made[made.size() - 5];
    pool.free(a);
    pool.free(b);
    EXPECT_EQ(alive, n - 2);
    EXPECT_EQ(pool.make(-1, alive), b);
    EXPECT_EQ(pool.make(-2, alive), a);
    EXPECT_EQ(a->value, -2);
    EXPECT_EQ(made[11]->value, 11);
    for (PoolProbe* p : made) pool.free(p);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(pool.size(), 0u);
}

}  // namespace
}  // namespace sidearm
