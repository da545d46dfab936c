// An object's component list: the order added survives its spill from the object to a heap block, the
// components themselves never move, and they are deleted first added first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/Component.hpp"
#include "host/ComponentList.hpp"

namespace sidearm {
namespace {

struct Marked final : Component {
    Marked(int n, std::vector<int>& gone) : n(n), gone(gone) {}
    ~Marked() override { gone.push_back(n); }
    int n;
    std::vector<int>& gone;
};

TEST(ComponentList, KeepsTheOrderAndTheComponentsInPlaceThroughEachGrowthAndDeletesFirstAddedFirst) {
    // Sizes that stay inside the object, fill it, spill once, and spill again.
    for (int count : {0, 1, static_cast<int>(ComponentList::kInline), static_cast<int>(ComponentList::kInline) + 1,
                      static_cast<int>(ComponentList::kInline) * 2 + 1}) {
        SCOPED_TRACE(count);
        std::vector<int> gone;
        std::vector<const Component*> made;
        {
            ComponentList list;
            for (int i = 0; i < count; ++i) {
                list.push_back(std::make_unique<Marked>(i, gone));
                made.push_back(list[static_cast<std::size_t>(i)].get());
            }
            ASSERT_EQ(list.size(), static_cast<std::size_t>(count));
            std::vector<const Component*> seen;
            for (auto& c : list) seen.push_back(c.get());
            EXPECT_EQ(seen, made);
            for (int i = 0; i < count; ++i) EXPECT_EQ(static_cast<const Marked&>(*list[static_cast<std::size_t>(i)]).n, i);
            EXPECT_TRUE(gone.empty());
        }
        std::vector<int> order;
        for (int i = 0; i < count; ++i) order.push_back(i);
        EXPECT_EQ(gone, order);
    }
}

TEST(ComponentList, ClearDeletesInOrderAndTheListTakesMoreAfter) {
    std::vector<int> gone;
    ComponentList list;
    list.reserve(ComponentList::kInline + 2);  // spilled before the first is added
    for (int i = 0; i < 3; ++i) list.push_back(std::make_unique<Marked>(i, gone));
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(gone, (std::vector<int>{0, 1, 2}));
    list.push_back(std::make_unique<Marked>(7, gone));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(static_cast<const Marked&>(*list[0]).n, 7);
}

}  // namespace
}  // namespace sidearm
