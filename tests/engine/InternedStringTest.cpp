// Shared names and tags: one copy for every holder of the same text, dropped with its last holder.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "host/InternedString.hpp"

namespace sidearm {
namespace {

TEST(InternedString, EqualTextsShareOneCopyThatGoesWithItsLastHolder) {
    const std::string text = "a name no other test holds";
    InternedString a(text);
    {
        InternedString b(std::string("a name no other ") + "test holds");
        EXPECT_EQ(&a.str(), &b.str());
        EXPECT_EQ(a.holders(), 2u);
        InternedString other("another name");
        EXPECT_EQ(other.str(), "another name");
        EXPECT_EQ(other.holders(), 1u);
    }
    EXPECT_EQ(a.holders(), 1u);
    EXPECT_EQ(a.str(), text);

    // A move hands the copy over; the moved-from one reads "".
    InternedString c(std::move(a));
    EXPECT_EQ(c.str(), text);
    EXPECT_EQ(a.str(), "");
    EXPECT_EQ(c.holders(), 1u);
    // Reassigning lets go of the old text: a new holder of it starts a fresh count.
    c = InternedString("");
    EXPECT_EQ(c.str(), "");
    EXPECT_EQ(c.holders(), 0u);
    EXPECT_EQ(InternedString(text).holders(), 1u);
}

}  // namespace
}  // namespace sidearm
