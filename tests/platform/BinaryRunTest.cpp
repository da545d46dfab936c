// Runs the built game as a player's tools would: headless with a scripted input and a dump, and in
// a window on SDL's offscreen video driver, recording.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the built game through the shell and judges it from outside, by its exit code, its stderr
// and the JSON files it writes. Each test puts its script in a private directory with file(),
// starts the game with run(), then reads err or parses a dump or recording with load(). The
// directory lasts as long as the fixture, so the output of one run can be the input of the next
// within a test.
class BinaryRun : public ::testing::Test {
protected:
    BinaryRun() : dir(fs::temp_directory_path() / ("sidearm_binary_" + std::to_string(::getpid()))) {
        fs::create_directories(dir);
    }
    ~BinaryRun() override { fs::remove_all(dir); }

    // With no text it only builds the path, which is how tests name the files that the game itself
    // is to write.
    std::string file(const std::string& name, const std::string& text = {}) {
        auto p = (dir / name).string();
        // The temporary stream closes at the end of this statement, so the script is fully on disk
        // before the game starts.
        if (!text.empty()) std::ofstream(p) << text;
        return p;
    }
    // Runs the game with these arguments and environment; returns the exit code, stderr in err.
    int run(const std::string& args, const std::string& env = "SDL_VIDEODRIVER=dummy") {
        // The caller's settings come after the dummy audio driver, and env lets the later
        // assignment win, so a test can choose another audio driver. The redirect truncates
        // stderr.txt, so err holds the latest run only.
        const std::string cmd = "env SDL_AUDIODRIVER=dummy " + env + " " + SIDEARM_BINARY + " --data-dir " +
                                (dir / "data").string() + " " + args + " 2>" + file("stderr.txt");
        const int status = std::system(cmd.c_str());
        std::ifstream in(file("stderr.txt"));
        std::stringstream s;
        s << in.rdbuf();
        err = s.str();
        // A run that did not exit normally has no exit code and gives -1, which matches none of
        // the codes the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The result points into the dump, so the dump must outlive it; nullptr means no object has
    // that name.
    static const json* object(const json& dump, const std::string& name) {
        for (auto& o : dump["objects"])
            if (o["name"] == name) return &o;
        return nullptr;
    }
    static json load(const std::string& path) { return json::parse(std::ifstream(path)); }

    fs::path dir;
    std::string err;
};

TEST_F(BinaryRun, HeadlessScriptedInputWalksAndFiresAndTheDumpShowsIt) {
    const std::string input = file("walk.json", R"([{"t": 0.2, "press": "Right"},
        {"t": 0.5, "call": {"object": "Player", "component": "Player", "op": "Fire"}}, {"t": 1.5, "release": "Right"}])");
    // The idle run is the baseline: same scene and frame count without the script, so differences
    // in position and ammo come from the input.
    ASSERT_EQ(run("--headless --scene b1 --frames 120 --dump " + file("idle.dump.json")), 0) << err;
    ASSERT_EQ(run("--headless --scene b1 --frames 120 --input " + input + " --dump " + file("walk.dump.json")), 0) << err;
    const json idle = load(file("idle.dump.json")), walk = load(file("walk.dump.json"));
    const json* still = object(idle, "Player");
    const json* walked = object(walk, "Player");
    ASSERT_TRUE(still && walked);
    EXPECT_GT((*walked)["position"][0].get<double>(), (*still)["position"][0].get<double>() + 3) << "about 1.3 s at 7 units/s";
    auto ammo = [](const json& player) {
        for (auto& c : player["components"])
            if (c["kind"] == "Player") return c["fields"]["ammo"].get<int>();
        // If neither dump had the component, the check below would compare -1 with -2 and fail, so
        // missing data cannot pass as a shot fired.
        return -1;
    };
    EXPECT_EQ(ammo(*walked), ammo(*still) - 1) << "one shot fired";
}

TEST_F(BinaryRun, AFaultyInputFileStopsTheRunWithExitCode3) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Events are numbered from 0, so the second case, whose time goes back from 1 to 0, is
    // reported as event 1. The cut-off text in the third is two characters long, so the error is
    // at column 3.
    for (Case c : {Case{R"([{"t": 0, "press": "Dance"}])", ": event 0: no Button in scene \"b1\" answers to \"Dance\""},
                   Case{R"([{"t": 1, "press": "Right"}, {"t": 0, "release": "Right"}])", ": event 1: \"t\" 0 comes before"},
                   Case{"[{", ": line 1, column 3: not valid JSON"}}) {
        const std::string input = file("bad.json", c.text);
        EXPECT_EQ(run("--headless --scene b1 --frames 10 --input " + input), 3) << c.text;
        EXPECT_NE(err.find(input + c.message), std::string::npos) << err;
    }
}

TEST_F(BinaryRun, AWindowRunRecordsAScriptThatReplaysHeadless) {
    // A scripted press in the window is recorded by its Button's object name, like a real one.
    const std::string input = file("jump.json", R"([{"t": 0.1, "press": "Space"}, {"t": 0.2, "release": "Space"}])");
    ASSERT_EQ(run("--scene b1 --frames 30 --input " + input + " --record " + file("rec.json")), 0) << err;
    const json rec = load(file("rec.json"));
    ASSERT_TRUE(rec.is_array());
    // Only presses are gathered. The script pressed the key Space, but the recording must name the
    // control Jump.
    std::vector<std::string> controls;
    for (auto& e : rec)
        if (e.contains("press")) controls.push_back(e["press"]);
    EXPECT_EQ(controls, std::vector<std::string>{"Jump"});
    // Exit code 0 shows that the recorded names are accepted as input, where an unknown one would
    // give 3.
    EXPECT_EQ(run("--headless --scene b1 --frames 30 --input " + file("rec.json")), 0) << err;
}

}  // namespace

namespace {

TEST_F(BinaryRun, AWindowWithoutSoundSaysSoOnceAndMuteOpensNoDevice) {
    // The dummy driver is no device: the game plays on silently, saying so in one line.
    ASSERT_EQ(run("--scene b1 --frames 3 --geometry 800x450 --show-fps"), 0) << err;
    std::size_t warnings = 0;
    // Counts every occurrence by searching on from one past the last match, so a repeated warning
    // fails the test as surely as a missing one.
    for (std::size_t at = err.find("warning: no audio device opened"); at != std::string::npos;
         at = err.find("warning: no audio device opened", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 1u) << err;
    EXPECT_NE(err.find("the game plays without sound"), std::string::npos) << err;
    EXPECT_EQ(err.find("fps:"), std::string::npos) << "a window shows its figures on screen, not in the log";
    ASSERT_EQ(run("--scene b1 --frames 3 --mute --fullscreen"), 0) << err;
    EXPECT_EQ(err.find("audio"), std::string::npos) << "muted, no device is even tried: " << err;
    // Looking for a card that is not there, the sound library keeps its own lines to itself.
    ASSERT_EQ(run("--scene b1 --frames 3", "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa"), 0) << err;
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
}

}  // namespace
