// The level prover's command line, and what it says of a scene that is not a level. Proving the shipped
// levels themselves is ./check's prove-levels stage (scripts/level-report --check): a proof takes seconds.
#include "app/Prover.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/Options.hpp"
#include "audio/AudioManager.hpp"
#include "engine/World.hpp"
#include "flow/GameMaster.hpp"
#include "platform/FrameDriver.hpp"
#include "player/PlayerStats.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

TEST(Prover, CommandLine) {
    auto ok =
        parseCommandLine({"--prove", "b3", "--record", "w.json", "--no-kills", "--prove-budget", "50000", "--prove-time", "30"});
    ASSERT_TRUE(ok.run) << ok.message;
    EXPECT_EQ(ok.options.prove, "b3");
    EXPECT_TRUE(ok.options.headless) << "a proof plays headless";
    EXPECT_TRUE(ok.options.noKills);
    EXPECT_EQ(ok.options.proveBudget, 50000);
    EXPECT_EQ(ok.options.proveTime, 30);

    const std::vector<std::pair<std::vector<std::string>, std::string>> faults = {
        {{"--prove", "b1", "--no-kills", "--all-kills"}, "not both"},
        {{"--all-kills"}, "go with --prove"},
        {{"--prove-budget", "3"}, "go with --prove"},
        {{"--prove-time", "3"}, "go with --prove"},
        {{"--prove", "b1", "--prove-budget", "0"}, "above 0"},
        {{"--prove", "b1", "--prove-budget", "2.5"}, "whole number of frames"},
        {{"--prove", "b1", "--prove-time", "0"}, "above 0"},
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

// A World on a fixture level: a soldier, a gap and spikes to jump, a finish; a chasm too wide to jump; or a walkway a plane comes
// along.
struct FixtureLevel {
    World world{test::gameConfig()};
    explicit FixtureLevel(const std::string& name) {
        PlayerStats::instance = nullptr;
        GameMaster::gm = nullptr;
        AudioManager::instance = nullptr;
        EXPECT_TRUE(world.loadSceneFile(std::string(SIDEARM_FIXTURES_DIR) + "/prover/" + name + ".json"));
    }
    bool winShown() const { return world.findByTag("GM")->findChild("WinPanel")->shownSelf(); }
};

TEST(Prover, FindsAWinThatReplaysThroughTheFrameDriver) {
    const std::string record = (std::filesystem::temp_directory_path() / "sidearm-prover-gap.json").string();
    ProveResult result;
    {
        FixtureLevel level("gap");
        ProveOptions options;
        options.recordFile = record;
        std::string why;
        ASSERT_TRUE(proveLoaded(level.world, options, result, why)) << why;
        ASSERT_TRUE(result.won) << describe("gap", result);
        EXPECT_GT(result.gameTime, 2);
        EXPECT_GT(result.lowestHealth, 0);
        EXPECT_FALSE(level.winShown()) << "the search runs in copies; the caller's World stays at the start";
    }
    FixtureLevel replay("gap");
    RunOptions run;
    run.headless = true;
    run.inputFile = record;
    FrameDriver driver(replay.world, run);
    ASSERT_EQ(driver.prepare(), 0);
    while (!replay.winShown() && driver.clock() < result.gameTime + 1) driver.frame(test::kFrame, {1280, 720});
    EXPECT_TRUE(replay.winShown()) << "the written input wins a plain replay";
    std::filesystem::remove(record);
}

// The budget counts frames, so the search is the same on a fast machine and a loaded one: the same
// level gives the same proof, frame for frame, in a run of its own.
TEST(Prover, TheSameLevelGivesTheSameProof) {
    const auto dir = std::filesystem::temp_directory_path();
    std::vector<std::string> records;
    std::vector<long> frames;
    for (const char* name : {"sidearm-prover-same-1.json", "sidearm-prover-same-2.json"}) {
        FixtureLevel level("gap");
        ProveOptions options;
        options.recordFile = (dir / name).string();
        ProveResult result;
        std::string why;
        ASSERT_TRUE(proveLoaded(level.world, options, result, why)) << why;
        ASSERT_TRUE(result.won);
        frames.push_back(result.frames);
        std::ifstream in(options.recordFile);
        records.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::filesystem::remove(options.recordFile);
    }
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_FALSE(records[0].empty());
    EXPECT_EQ(records[0], records[1]);
}

// Hunting everything, the finish is no win while a plane flies: the soldier waits for it and shoots it down.
TEST(Prover, AllKillsShootsThePlaneDownBeforeTheFinish) {
    for (const ProveGoal goal : {ProveGoal::Win, ProveGoal::AllKills}) {
        FixtureLevel level("plane");
        ProveOptions options;
        options.goal = goal;
        options.frameBudget = 400000;
        ProveResult result;
        std::string why;
        ASSERT_TRUE(proveLoaded(level.world, options, result, why)) << why;
        ASSERT_TRUE(result.won) << describe("plane", result);
        EXPECT_EQ(result.planeKills, goal == ProveGoal::AllKills ? 1 : 0) << describe("plane", result);
    }
}

TEST(Prover, SaysHowFarItGotWhenThereIsNoWin) {
    FixtureLevel level("chasm");
    ProveOptions options;
    options.frameBudget = 20000;
    ProveResult result;
    std::string why;
    ASSERT_TRUE(proveLoaded(level.world, options, result, why)) << why;
    EXPECT_FALSE(result.won);
    EXPECT_GE(result.frames, options.frameBudget) << "a chasm too wide to jump takes the whole budget";
    EXPECT_LT(result.frames, options.frameBudget + 2000) << "the search keeps to its budget of frames";
    EXPECT_GT(result.reachedX, -6) << "it walked on from the start";
    EXPECT_NE(result.stoppedBy.find("fell out of the level"), std::string::npos) << result.stoppedBy;
    EXPECT_NE(describe("chasm", result).find("chasm: not proven: got to x "), std::string::npos);
}

}  // namespace
}  // namespace sidearm
