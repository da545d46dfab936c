// The built sidearm binary, run headless as tools and scripts run it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace sidearm {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;
    std::string err;
};

class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() / ("sidearm-run-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Arguments are our own paths and words: no quoting beyond single quotes is needed.
    Outcome run(const std::string& args) {
        const std::string err = (dir_ / "stderr.txt").string();
        const std::string cmd = std::string("'") + SIDEARM_BINARY + "' " + args + " >/dev/null 2>'" + err + "'";
        const int status = std::system(cmd.c_str());
        Outcome o;
        o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.err = slurp(err);
        return o;
    }
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static std::string fixture(const char* name) { return std::string(SIDEARM_FIXTURES_DIR) + "/app/" + name; }
    std::string data() const { return (dir_ / "data").string(); }

    fs::path dir_;
};

TEST_F(RunTest, HeadlessRunsTheFramesAskedForAndDumpsTheWorld) {
    const auto dump = (dir_ / "a.json").string();
    auto o = run("--headless --frames 30 --scene-file " + fixture("falling.json") + " --data-dir " + data() +
                 " --dump " + dump);
    ASSERT_EQ(o.code, 0) << o.err;
    auto j = nlohmann::json::parse(slurp(dump));
    EXPECT_EQ(j["frame"], 30);
    ASSERT_EQ(j["objects"].size(), 1u);
    EXPECT_EQ(j["objects"][0]["name"], "Crate");
    EXPECT_LT(j["objects"][0]["position"][1].get<double>(), 5.0) << "the crate fell: frames really ran";
    EXPECT_TRUE(fs::exists(fs::path(data()) / "progress.db"));

    // The same command line repeats exactly.
    const auto again = (dir_ / "b.json").string();
    ASSERT_EQ(run("--headless --frames 30 --scene-file " + fixture("falling.json") + " --data-dir " + data() +
                  " --dump " + again)
                  .code,
              0);
    EXPECT_EQ(slurp(dump), slurp(again));
}

TEST_F(RunTest, HeadlessWithoutALimitStopsAfterTenSeconds) {
    const auto dump = (dir_ / "a.json").string();
    auto o = run("--headless --frame-time 0.5 --scene-file " + fixture("falling.json") + " --data-dir " + data() +
                 " --dump " + dump);
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(nlohmann::json::parse(slurp(dump))["frame"], 20);
}

TEST_F(RunTest, FaultsGiveTheirExitCodeAndOneErrorLine) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "plain") << "x";
    struct Case {
        std::string args;
        int code;
        std::string mentions;
    };
    const Case cases[] = {
        {"--bogus", 2, "error: unknown option --bogus\nusage: sidearm"},
        {"--frames", 2, "error: --frames needs a value"},
        {"--scene-file " + fixture("faulty.json"), 3, "error: " + fixture("faulty.json") + ": "},
        {"--scene NoSuchScene", 3, "error: unknown scene NoSuchScene"},
        {"--data-dir " + (dir_ / "plain" / "data").string(), 3, "error: cannot create the data folder"},
        {"--dump " + (dir_ / "missing" / "d.json").string(), 3, "error: "},
    };
    for (const auto& c : cases) {
        std::string args = "--headless --frames 1 --scene-file " + fixture("falling.json") + " --data-dir " + data();
        // A later --scene-file or --data-dir wins; a --scene would clash with the default file, so drop it.
        if (c.args.starts_with("--scene ")) args = "--headless --frames 1 --data-dir " + data();
        auto o = run(args + " " + c.args);
        EXPECT_EQ(o.code, c.code) << c.args << "\n" << o.err;
        EXPECT_NE(o.err.find(c.mentions), std::string::npos) << c.args << "\n" << o.err;
    }
}

TEST_F(RunTest, ACorruptStoreIsSetAsideAndTheRunGoesOn) {
    fs::create_directories(data());
    std::ofstream(fs::path(data()) / "progress.db") << "not a store at all";
    auto o = run("--headless --frames 1 --scene-file " + fixture("falling.json") + " --data-dir " + data());
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.err.find("error: progress store " + data() + "/progress.db is unreadable (file is not a database); "
                         "kept as " + data() + "/progress.db.bak-1, starting fresh\n"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(slurp(fs::path(data()) / "progress.db.bak-1"), "not a store at all");
}

}  // namespace
}  // namespace sidearm
