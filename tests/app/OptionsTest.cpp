/*
 * Pins what the command-line parser accepts, what it refuses and the text it returns, without
 * starting a game. All but the last test pass a list of arguments to the parser and read the
 * result: run says whether to go on with options, and otherwise exitCode and message say why not.
 * Help and refusals both leave run false, so exitCode is what tells them apart. The last test
 * covers a separate step, which compares a scene name with a scene list.
 */
#include "app/Options.hpp"

#include <gtest/gtest.h>

namespace sidearm {
namespace {

// The list holds the arguments alone, without the program's name in front: a bare word such as b3
// is refused as unexpected.
ParsedCommandLine parse(std::vector<std::string> args) { return parseCommandLine(args); }

TEST(Options, DefaultsAndHeadlessBound) {
    auto windowed = parse({});
    ASSERT_TRUE(windowed.run);
    EXPECT_FALSE(windowed.options.headless);
    EXPECT_EQ(windowed.options.scene, "Menu");
    // Here -1 means that no limit was given. It can't be 0, since zero frames is a valid request
    // of its own.
    EXPECT_EQ(windowed.options.frames, -1);
    EXPECT_EQ(windowed.options.seconds, -1) << "a window runs until it is closed";
    EXPECT_FLOAT_EQ(windowed.options.frameTime, 1.0f / 60);
    EXPECT_EQ(windowed.options.seed, 1u);

    auto headless = parse({"--headless"});
    ASSERT_TRUE(headless.run);
    EXPECT_EQ(headless.options.seconds, kDefaultHeadlessSeconds) << "a headless run always ends";
    // The default time limit fills in only when no other bound is given. Five frames already end
    // the run, so seconds stays at -1.
    EXPECT_EQ(parse({"--headless", "--frames", "5"}).options.seconds, -1);
}

TEST(Options, GoodCommandLines) {
    // The seed is the largest 64-bit unsigned value, 2^64 - 1. Reading it through a signed integer
    // or a double would lose it.
    auto r = parse({"--headless", "--scene", "Menu", "--frames", "120", "--frame-time", "0.02", "--seed", "18446744073709551615",
                    "--data-dir", "/tmp/d", "--dump", "out.json", "--input", "in.json", "--record", "rec.json"});
    ASSERT_TRUE(r.run) << r.message;
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.scene, "Menu");
    EXPECT_EQ(r.options.frames, 120);
    EXPECT_FLOAT_EQ(r.options.frameTime, 0.02f);
    EXPECT_EQ(r.options.seed, 18446744073709551615u);
    EXPECT_EQ(r.options.dataDir, "/tmp/d");
    EXPECT_EQ(r.options.dumpFile, "out.json");
    EXPECT_EQ(r.options.inputFile, "in.json");
    EXPECT_EQ(r.options.recordFile, "rec.json");

    // 86400 is the top of the accepted range for seconds, so this also checks that the limit
    // itself is allowed.
    auto desk = parse({"--content", "/opt/game/content", "--mute", "--seconds", "86400", "--geometry", "1920x1080",
                       "--fullscreen", "--show-fps"});
    ASSERT_TRUE(desk.run) << desk.message;
    EXPECT_EQ(desk.options.contentDir, "/opt/game/content");
    EXPECT_TRUE(desk.options.mute);
    EXPECT_EQ(desk.options.seconds, 86400);
    EXPECT_EQ(desk.options.width, 1920);
    EXPECT_EQ(desk.options.height, 1080);
    EXPECT_TRUE(desk.options.fullscreen);
    EXPECT_TRUE(desk.options.showFps);
    EXPECT_FALSE(parse({"--fullscreen", "--window"}).options.fullscreen) << "the last one given wins";
    EXPECT_TRUE(parse({"--headless", "--show-fps"}).run) << "headless, the figures are a line at exit";

    // A frame time of exactly 1 passes here while 1.5 is refused below.
    auto eq = parse({"--seconds=2.5", "--scene-file=/x/y.json", "--frame-time=1"});
    ASSERT_TRUE(eq.run) << eq.message;
    EXPECT_DOUBLE_EQ(eq.options.seconds, 2.5);
    EXPECT_EQ(eq.options.sceneFile, "/x/y.json");
    EXPECT_FLOAT_EQ(eq.options.frameTime, 1.0f);

    EXPECT_EQ(parse({"--frames", "0"}).options.frames, 0) << "zero frames: load, check and dump";
}

TEST(Options, BadCommandLinesAreUsageErrors) {
    // A row passes when mentions occurs anywhere in the message, so it pins the telling part and
    // leaves the rest of the wording free.
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // Number rows show that the whole text must be a number in range: 10x is refused although it
    // starts with 10. Rows with two options check rules between them, and --window before
    // --headless shows that such a rule holds in either order. The unprintable scene name comes
    // back with each bad byte written as four visible characters, such as \xff.
    const Case cases[] = {
        {{"--fly"}, "unknown option --fly"},
        {{"-x"}, "unknown option -x"},
        {{"b3"}, "unexpected argument b3"},
        {{"--scene"}, "--scene needs a value"},
        {{"--scene="}, "--scene needs a value"},
        {{"--frames"}, "--frames"},
        {{"--frames", "ten"}, "\"ten\""},
        {{"--frames", "-1"}, "\"-1\""},
        {{"--frames", "10x"}, "\"10x\""},
        {{"--frames", "99999999999999999999999"}, "--frames"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--seconds", "-0.5"}, "--seconds"},
        {{"--frame-time", "0"}, "--frame-time"},
        {{"--frame-time", "-0.01"}, "--frame-time"},
        {{"--frame-time", "1.5"}, "--frame-time"},  // one frame would run 75 physics steps and more
        {{"--frame-time", "inf"}, "--frame-time"},
        {{"--seconds", "1e308"}, "from 0 to 86400"},  // a headless run of that length never ends
        // Decimals are read as from_chars reads them, on every C++ library.
        {{"--seconds", " 1"}, "--seconds"},
        {{"--seconds", "+1"}, "--seconds"},
        {{"--seconds", "0x10"}, "--seconds"},
        {{"--seconds", "1e999"}, "--seconds"},
        {{"--frame-time", "1e-999"}, "--frame-time"},
        {{"--seconds", "1,5"}, "--seconds"},
        {{"--frames", "10000001"}, "from 0 to 10000000"},
        {{"--scene", "b\xff\xfe"}, "(got \"b\\xff\\xfe\")"},  // nothing unprintable reaches the terminal
        {{"--scene", std::string(129, 'b')}, "--scene needs the name of a scene"},
        {{std::string(100000, 'x')}, "unexpected argument xxx"},
        {{"--mute=no"}, "--mute takes no value"},
        {{"--geometry", "1920"}, "--geometry needs WIDTHxHEIGHT"},
        {{"--geometry", "100x100"}, "from 160 to 16384"},
        {{"--geometry", "1920x99999"}, "(got \"1920x99999\")"},
        {{"--geometry", "x1080"}, "--geometry needs WIDTHxHEIGHT"},
        {{"--geometry", "-800x600"}, "--geometry needs WIDTHxHEIGHT"},
        {{"--headless", "--fullscreen"}, "are for a window, not --headless"},
        {{"--window", "--headless"}, "are for a window, not --headless"},
        {{"--seed", "-3"}, "--seed"},
        {{"--seed", "+3"}, "--seed"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--frames", "3", "--seconds", "1"}, "not both"},
        {{"--scene", "b2", "--scene-file", "x.json"}, "not both"},
        {{"--help", "--bogus"}, "unknown option --bogus"},  // a faulty line is reported even with --help
    };
    for (const auto& c : cases) {
        auto r = parse(c.args);
        // The row with a 100000-character argument gives this its point: echoed whole, it alone
        // would break the limit.
        EXPECT_LT(r.message.size(), 1000u) << "the error line stays short";
        std::string line;
        for (const auto& a : c.args) line += a + ' ';
        EXPECT_FALSE(r.run) << line;
        EXPECT_EQ(r.exitCode, kExitUsage) << line;
        EXPECT_NE(r.message.find(c.mentions), std::string::npos) << line << "-> " << r.message;
        // Besides naming the fault, a refusal carries the usage line.
        EXPECT_NE(r.message.find(usageLine()), std::string::npos) << line;
    }
}

TEST(Options, HelpAndVersionStopWithSuccess) {
    for (const char* a : {"--help", "--version", "-h", "-v"}) {
        // The leading --headless shows that a valid option beforehand doesn't turn the request
        // into a run.
        auto r = parse({"--headless", a});
        EXPECT_FALSE(r.run) << a;
        EXPECT_EQ(r.exitCode, kExitDone) << a;
    }
    EXPECT_NE(parse({"--help"}).message.find(usageLine()), std::string::npos);
    // The whole text is compared, so the version output is this one line and nothing more.
    EXPECT_EQ(parse({"--version"}).message, std::string("sidearm ") + SIDEARM_VERSION + "\n");
    EXPECT_EQ(parse({"-v"}).message, parse({"--version"}).message);
    EXPECT_EQ(parse({"-h"}).message, parse({"--help"}).message);
}

// An empty result means no fault, so the caller can test the string itself.
TEST(Options, ASceneOutsideTheListIsNamedWithTheListsScenes) {
    const std::vector<std::string> list = {"Menu", "b1", "b2"};
    EXPECT_EQ(unknownSceneFault("b1", list), "");
    EXPECT_EQ(unknownSceneFault("b99", list), "unknown scene b99 for --scene; the scene list holds Menu, b1, b2");
    // Position 0 means the message starts with these words. Were case ignored, B1 would match b1,
    // the result would be empty and find would return npos.
    EXPECT_EQ(unknownSceneFault("B1", list).find("unknown scene B1"), 0u) << "names are case-sensitive";
    EXPECT_EQ(unknownSceneFault("b1", {}), "") << "a list that did not load is the loader's fault to report";
}

}  // namespace
}  // namespace sidearm
