// The level prover's command line, and what it says of a scene that is not a level. Proving the shipped
// levels themselves is ./check's prove-levels stage (scripts/level-report --check): a proof takes seconds.
#include "app/Prover.hpp"

#include <gtest/gtest.h>

#include "app/Options.hpp"
#include "engine/World.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

TEST(Prover, CommandLine) {
    auto ok = parseCommandLine({"--prove", "b3", "--record", "w.json", "--no-kills", "--prove-budget", "5"});
    ASSERT_TRUE(ok.run) << ok.message;
    EXPECT_EQ(ok.options.prove, "b3");
    EXPECT_TRUE(ok.options.headless) << "a proof plays headless";
    EXPECT_TRUE(ok.options.noKills);
    EXPECT_EQ(ok.options.proveBudget, 5);

    const std::vector<std::pair<std::vector<std::string>, std::string>> faults = {
        {{"--prove", "b1", "--no-kills", "--all-kills"}, "not both"},
        {{"--all-kills"}, "go with --prove"},
        {{"--prove-budget", "3"}, "go with --prove"},
        {{"--prove", "b1", "--prove-budget", "0"}, "above 0"},
        {{"--prove", "b1", "--scene", "b2"}, "--scene does not go with --prove"},
        {{"--prove", "b1", "--input", "x.json"}, "--input does not go with --prove"},
        {{"--prove", "b1", "--geometry", "800x600"}, "without a window"},
    };
    for (const auto& [args, says] : faults) {
        auto r = parseCommandLine(args);
        EXPECT_FALSE(r.run) << args.front();
        EXPECT_EQ(r.exitCode, kExitUsage);
        EXPECT_NE(r.message.find(says), std::string::npos) << r.message;
    }
}

TEST(Prover, TheMenuIsNotALevel) {
    World world{test::gameConfig()};
    ASSERT_TRUE(world.loadSceneNow("Menu"));
    ProveOptions options;
    options.scene = "Menu";
    ProveResult result;
    std::string why;
    EXPECT_FALSE(proveLoaded(world, options, result, why));
    EXPECT_NE(why.find("is not a level: no player"), std::string::npos) << why;
}

}  // namespace
}  // namespace sidearm
