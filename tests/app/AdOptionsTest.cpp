// The simulated advertising service's command-line options.
#include <gtest/gtest.h>

#include "app/Options.hpp"

namespace sidearm {
namespace {

TEST(AdOptions, DefaultsValuesAndFaults) {
    auto defaults = parseCommandLine({});
    EXPECT_FLOAT_EQ(defaults.options.adDelay, 0.5f);
    EXPECT_FLOAT_EQ(defaults.options.adShow, 2.0f);
    EXPECT_FALSE(defaults.options.adFailLoad);
    EXPECT_FALSE(defaults.options.adFailShow);

    // Both value spellings are used, a separate argument and one joined by =. The values 0 and
    // 3600 are accepted ends that the rows below step just past, with -0.1 for the delay and
    // 3600.5 for the show. Both are exact in a float, so plain equality holds.
    auto r = parseCommandLine({"--ad-delay", "0", "--ad-show=3600", "--ad-fail-load", "--ad-fail-show"});
    ASSERT_TRUE(r.run) << r.message;
    EXPECT_EQ(r.options.adDelay, 0.0f);
    EXPECT_EQ(r.options.adShow, 3600.0f);
    EXPECT_TRUE(r.options.adFailLoad);
    EXPECT_TRUE(r.options.adFailShow);

    // The first row spells out its type because a nested brace list alone gives the compiler
    // nothing to deduce the element type from.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--ad-delay", "-0.1"},
                                         {"--ad-show", "3600.5"},
                                         {"--ad-delay", "nan"},
                                         {"--ad-delay", "inf"},
                                         {"--ad-show", "2s"},
                                         {"--ad-delay"},
                                         {"--ad-fail-load=1"}}) {
        auto f = parseCommandLine(bad);
        EXPECT_FALSE(f.run) << bad[0];
        EXPECT_EQ(f.exitCode, kExitUsage) << bad[0];
    }
}

}  // namespace
}  // namespace sidearm
