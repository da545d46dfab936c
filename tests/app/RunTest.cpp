// The built sidearm binary, run headless as tools and scripts run it.
#include <gtest/gtest.h>
#include <sys/stat.h>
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

// Runs the built program through the shell and judges it from outside: by its exit code, its
// stderr text and the files it leaves. SetUp gives a test its own scratch folder, which holds the
// captured stderr, the data folder and the dumps, and TearDown removes it. run() waits for the
// command to end and returns an Outcome with its own copy of the text, because the next run
// overwrites stderr.txt. Tests that run more than once share one data folder, so a later run meets
// the store the earlier one left.
struct Outcome {
    int code = -1;
    std::string err;
};

class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id keeps test processes that run side by side apart, and the counter keeps
        // tests within one process apart: process 41 uses sidearm-run-41-0, then sidearm-run-41-1.
        dir_ = fs::temp_directory_path() / ("sidearm-run-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids come round again, so a folder left by an earlier process of the same id must
        // go first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Arguments are our own paths and words: no quoting beyond single quotes is needed.
    Outcome run(const std::string& args) {
        const std::string err = (dir_ / "stderr.txt").string();
        // Only the binary and the stderr path are quoted here; args reaches the shell as it is and
        // is split at spaces.
        const std::string cmd = std::string("'") + SIDEARM_BINARY + "' " + args + " >/dev/null 2>'" + err + "'";
        const int status = std::system(cmd.c_str());
        Outcome o;
        // The status is the shell's. If it did not exit normally there is no code to read, and -1
        // matches no code a test expects.
        o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.err = slurp(err);
        return o;
    }
    static std::string slurp(const fs::path& p) {
        // Binary mode keeps the bytes exact for comparisons. A file that cannot be opened reads as
        // an empty string.
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static std::string fixture(const char* name) { return std::string(SIDEARM_FIXTURES_DIR) + "/app/" + name; }
    std::string data() const { return (dir_ / "data").string(); }

    fs::path dir_;
};

TEST_F(RunTest, HeadlessRunsTheFramesAskedForAndDumpsTheWorld) {
    const auto dump = (dir_ / "a.json").string();
    auto o = run("--headless --frames 30 --scene-file " + fixture("falling.json") + " --data-dir " + data() + " --dump " + dump);
    ASSERT_EQ(o.code, 0) << o.err;
    auto j = nlohmann::json::parse(slurp(dump));
    EXPECT_EQ(j["frame"], 30);
    // An ASSERT, because the lines below index element 0.
    ASSERT_EQ(j["objects"].size(), 1u);
    EXPECT_EQ(j["objects"][0]["name"], "Crate");
    EXPECT_LT(j["objects"][0]["position"][1].get<double>(), 5.0) << "the crate fell: frames really ran";
    EXPECT_TRUE(fs::exists(fs::path(data()) / "progress.db"));

    // The same command line repeats exactly.
    const auto again = (dir_ / "b.json").string();
    // The store from the first run is already in the data folder, so this also shows that its
    // presence does not change the dump.
    ASSERT_EQ(
        run("--headless --frames 30 --scene-file " + fixture("falling.json") + " --data-dir " + data() + " --dump " + again).code,
        0);
    EXPECT_EQ(slurp(dump), slurp(again));
}

TEST_F(RunTest, HeadlessWithoutALimitStopsAfterTenSeconds) {
    const auto dump = (dir_ / "a.json").string();
    auto o =
        run("--headless --frame-time 0.5 --scene-file " + fixture("falling.json") + " --data-dir " + data() + " --dump " + dump);
    ASSERT_EQ(o.code, 0) << o.err;
    // Ten seconds at 0.5 seconds a frame make 20 frames.
    EXPECT_EQ(nlohmann::json::parse(slurp(dump))["frame"], 20);
}

TEST_F(RunTest, FaultsGiveTheirExitCodeAndOneErrorLine) {
    fs::create_directories(dir_);
    // A plain file where a folder is wanted: plain/data cannot be created beneath it.
    std::ofstream(dir_ / "plain") << "x";
    struct Case {
        std::string args;
        int code;
        std::string mentions;
    };
    // Code 2 goes with a command line that is refused, code 3 with a file or folder that cannot be
    // used. mentions need only occur somewhere in stderr. In the NoSuch case a raw 0xff byte goes
    // in and must come back spelled out as backslash, x, f, f.
    const Case cases[] = {
        {"--bogus", 2, "error: unknown option --bogus\nusage: sidearm"},
        {"--frames", 2, "error: --frames needs a value"},
        {"--scene-file " + fixture("faulty.json"), 3, "error: " + fixture("faulty.json") + ": "},
        {"--scene NoSuchScene", 2, "error: unknown scene NoSuchScene for --scene; the scene list holds Menu, b1, b2, "},
        {"--data-dir " + (dir_ / "plain" / "data").string(), 3, "error: cannot create the data folder"},
        {"--dump " + (dir_ / "missing" / "d.json").string(), 3, "error: "},
        {"--scene-file " + dir_.string(), 3, "error: " + dir_.string() + ": is a folder, not a file"},
        {"--scene-file " + (dir_ / "pipe").string(), 3, ": is not a regular file"},
        {"--data-dir " + (dir_ / "loop" / "data").string(), 3, "(Too many levels of symbolic links)"},
        {"--record /dev/full", 3, "error: cannot write the input record /dev/full"},
        {"--scene NoSuch\xff", 2, "(got \"NoSuch\\xff\")"},
        {"--seconds 1e308", 2, "--seconds needs a number of seconds from 0 to 86400"},
        {"--content " + dir_.string(), 3, "holds no scene list"},
        // Outputs that would overwrite what the run reads or keeps are refused before it starts.
        {"--dump " + data() + "/progress.db", 2,
         "error: --dump \"" + data() + "/progress.db\" would overwrite the progress store"},
        {"--record " + data() + "/progress.db-wal", 2, "would overwrite the progress store"},
        {"--dump " + fixture("falling.json"), 2, "would overwrite the file of --scene-file"},
        {"--input " + (dir_ / "in.json").string() + " --record " + (dir_ / "in.json").string(), 2,
         "would overwrite the file of --input"},
        {"--dump " + (dir_ / "o.json").string() + " --screenshot " + (dir_ / "." / "o.json").string(), 2,
         "is also the file of --dump"},
        {"--record " + fs::absolute(SIDEARM_BINARY).parent_path().string() + "/content/scenes/b1.json", 2,
         "would overwrite a file of the content folder"},
    };
    // Opening a pipe for reading normally waits for a writer, and this one has none, so a run that
    // did not look at the kind of file first could hang here.
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    // The link points to itself, so resolving any path through it fails.
    fs::create_symlink("loop", dir_ / "loop");
    std::ofstream(dir_ / "in.json") << "[]";
    for (const auto& c : cases) {
        std::string args = "--headless --frames 1 --scene-file " + fixture("falling.json") + " --data-dir " + data();
        // A later --scene-file or --data-dir wins; a --scene would clash with the default file, so drop it.
        if (c.args.starts_with("--scene ")) args = "--headless --frames 1 --data-dir " + data();
        // The case goes last so that its options override the defaults, and so that a bare
        // --frames really has no value after it.
        auto o = run(args + " " + c.args);
        EXPECT_EQ(o.code, c.code) << c.args << "\n" << o.err;
        EXPECT_NE(o.err.find(c.mentions), std::string::npos) << c.args << "\n" << o.err;
    }
    EXPECT_EQ(slurp(dir_ / "in.json"), "[]") << "a refused output leaves its file as it was";
}

TEST_F(RunTest, AHeadlessRunSaysWhyItStoppedAndShowsItsFrameRateWhenAsked) {
    auto o = run("--headless --frames 12 --show-fps --scene-file " + fixture("falling.json") + " --data-dir " + data());
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.err.find("info: headless run stopped at its limit after 12 frames\n"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("info: fps: 12 frames in "), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(" ms at most\n"), std::string::npos) << o.err;
    EXPECT_EQ(run("--headless --frames 1 --scene-file " + fixture("falling.json") + " --data-dir " + data()).err.find("fps:"),
              std::string::npos)
        << "only when asked";
}

TEST_F(RunTest, AnOutputRefusedOntoTheStoreLeavesTheSaveWhole) {
    const std::string args = "--headless --frames 1 --scene-file " + fixture("falling.json") + " --data-dir " + data();
    // This run creates the store that the next one is told to overwrite.
    ASSERT_EQ(run(args).code, 0);
    const std::string before = slurp(fs::path(data()) / "progress.db");
    EXPECT_EQ(run(args + " --dump " + data() + "/progress.db").code, 2);
    EXPECT_EQ(slurp(fs::path(data()) / "progress.db"), before);
    auto again = run(args);
    EXPECT_EQ(again.code, 0);
    // This is the word the program uses when it sets a corrupt store aside, so its absence shows
    // the store was still accepted.
    EXPECT_EQ(again.err.find("unreadable"), std::string::npos) << again.err;
}

TEST_F(RunTest, ACorruptStoreIsSetAsideAndTheRunGoesOn) {
    // The stream below does not create folders, so without this nothing would be written.
    fs::create_directories(data());
    std::ofstream(fs::path(data()) / "progress.db") << "not a store at all";
    auto o = run("--headless --frames 1 --scene-file " + fixture("falling.json") + " --data-dir " + data());
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.err.find("error: progress store " + data() +
                         "/progress.db is unreadable (file is not a database); "
                         "kept as " +
                         data() + "/progress.db.bak-1, starting fresh\n"),
              std::string::npos)
        << o.err;
    // The set-aside copy must hold the old bytes unchanged.
    EXPECT_EQ(slurp(fs::path(data()) / "progress.db.bak-1"), "not a store at all");
}

}  // namespace
}  // namespace sidearm
