// The size-class pool behind components: blocks of one class handed out side by side, freed blocks taken
// again (the last freed first) by any size of their class, and components deleted through their base
// giving their block back to the class of their own kind.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/SizeClassPool.hpp"
#include "host/Component.hpp"

namespace sidearm {
namespace {

std::intptr_t gap(const void* a, const void* b) {
    return reinterpret_cast<const std::byte*>(b) - reinterpret_cast<const std::byte*>(a);
}

TEST(SizeClassPool, BlocksOfAClassSitSideBySideAndFreedOnesAreTakenAgainByTheirClass) {
    SizeClassPool pool;
    // Past the first chunk: the blocks of one chunk are adjacent, each a multiple of 8 bytes apart.
    std::vector<void*> blocks;
    for (std::uint32_t i = 0; i < SizeClassPool::kFirstChunk + 1; ++i) blocks.push_back(pool.allocate(81));
    for (std::uint32_t i = 1; i < SizeClassPool::kFirstChunk; ++i) EXPECT_EQ(gap(blocks[i - 1], blocks[i]), 88);
    EXPECT_EQ(pool.chunks(), 2u);
    // Another class has chunks of its own.
    void* other = pool.allocate(24);
    EXPECT_EQ(pool.chunks(), 3u);
    // A freed block goes to whoever of its class asks next, the last freed first; no new chunk is taken.
    pool.deallocate(blocks[3], 81);
    pool.deallocate(blocks[5], 81);
    EXPECT_EQ(pool.allocate(88), blocks[5]);
    EXPECT_EQ(pool.allocate(84), blocks[3]);
    EXPECT_NE(pool.allocate(24), blocks[3]);
    EXPECT_EQ(pool.chunks(), 3u);
    pool.deallocate(other, 24);
    // What no class holds comes from the heap.
    void* big = pool.allocate(SizeClassPool::kLargest + 1);
    EXPECT_EQ(pool.chunks(), 3u);
    pool.deallocate(big, SizeClassPool::kLargest + 1);
}

struct Small final : Component {
    int a = 0;
};
struct Large final : Component {
    char bytes[200] = {};
};

TEST(SizeClassPool, AComponentDeletedThroughItsBaseGivesItsBlockToTheNextOfItsSize) {
    std::unique_ptr<Component> small = std::make_unique<Small>();
    std::unique_ptr<Component> large = std::make_unique<Large>();
    const void* smallAt = small.get();
    const void* largeAt = large.get();
    small.reset();  // the deleting destructor passes sizeof(Small), not sizeof(Component)
    large.reset();
    auto nextLarge = std::make_unique<Large>();
    auto nextSmall = std::make_unique<Small>();
    EXPECT_EQ(static_cast<const void*>(nextLarge.get()), largeAt);
    EXPECT_EQ(static_cast<const void*>(nextSmall.get()), smallAt);
}

}  // namespace
}  // namespace sidearm
