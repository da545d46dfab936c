/*
 * Checks timed input scripts from their text to running frames. The first tests hand inline JSON
 * and a component registry to ScriptedInput::parse, with no scene, and look at the error text or
 * at the events that come out. The later ones write a script to disk and name it in RunOptions:
 * prepare() settles whether the run can start, then frame() applies the events as run time passes,
 * and the fixture's counter records what arrived. The messages are compared as text, so rewording
 * one means changing the expectations here.
 */
#include "platform/ScriptedInput.hpp"

#include "PlatformFixture.hpp"
#include "engine/InputState.hpp"
#include "platform/FrameDriver.hpp"
#include "platform/Frontend.hpp"

namespace sidearm::testing {
namespace {

struct BadFile {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // characters GoogleTest accepts there.
    const char* what;
    const char* text;
    const char* error;  // the whole message after "f.json: "
};

class BadInputFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadInputFile, IsRefusedNamingTheEventAndTheFault) {
    ComponentRegistry registry;
    // The entry for "Dance" needs this: its message can name Player's missing operation only if
    // the kind Player is known.
    registerAllComponents(registry);
    std::string error;
    auto script = ScriptedInput::parse("f.json", GetParam().text, registry, error);
    EXPECT_FALSE(script);
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix. An entry may therefore stop early, as "not valid JSON: " does before the parser's
    // own words.
    EXPECT_EQ(error.rfind(std::string("f.json: ") + GetParam().error, 0), 0u) << error;
}

// Events count from 0, columns from 1. NotJson's text is 19 characters long and fails at column
// 20, just past its end; in TimeBeyondADouble, 1e999 fills columns 8 to 12 and the fault is put at
// its last digit. TimesOutOfOrder has times 1, 1 and 0.5: the equal pair passes and event 2 is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Table, BadInputFile,
    ::testing::Values(
        BadFile{"NotJson", R"([{"t": 0, "press": )", "line 1, column 20: not valid JSON: "},
        BadFile{"NotAList", R"({"t": 0, "press": "Right"})", "not a list of events"},
        BadFile{"EventNotAnObject", R"([{"t": 0, "press": "Right"}, 7])", "event 1: not an object"},
        BadFile{"UnknownKind", R"([{"t": 0, "jump": "Right"}])", "event 0: unknown event kind \"jump\""},
        BadFile{"NoKind", R"([{"t": 0}])", "event 0: no event kind"},
        BadFile{"TwoKinds", R"([{"t": 0, "press": "A", "release": "A"}])", "event 0: more than one kind"},
        BadFile{"MissingTime", R"([{"press": "Right"}])", "event 0: missing \"t\""},
        BadFile{"TimeNotANumber", R"([{"t": "1", "press": "Right"}])", "event 0: \"t\" is not a number"},
        BadFile{"NegativeTime", R"([{"t": -0.5, "press": "Right"}])", "event 0: \"t\" is negative"},
        BadFile{"TimesOutOfOrder", R"([{"t": 1, "press": "A"}, {"t": 1, "release": "A"}, {"t": 0.5, "press": "A"}])",
                "event 2: \"t\" 0.5 comes before"},
        BadFile{"EmptyControl", R"([{"t": 0, "press": ""}])", "event 0: \"press\" expects a control name"},
        BadFile{"UnknownComponentKind", R"([{"t": 0, "call": {"object": "Player", "component": "Soldier", "op": "Fire"}}])",
                "event 0: unknown component kind \"Soldier\""},
        BadFile{"UnknownOperation", R"([{"t": 0, "call": {"object": "Player", "component": "Player", "op": "Dance"}}])",
                "event 0: unknown operation \"Dance\" of Player"},
        BadFile{"CallWithoutOp", R"([{"t": 0, "call": {"object": "Player", "component": "Player"}}])",
                "event 0: \"call\" needs \"op\""},
        BadFile{"PointerNotAPair", R"([{"t": 0, "pointer": [640]}])", "event 0: \"pointer\" expects [x, y]"},
        BadFile{"WheelNotANumber", R"([{"t": 0, "wheel": "up"}])", "event 0: \"wheel\" expects a number"},
        // Values no double or float holds.
        BadFile{"TimeBeyondADouble", R"([{"t": 1e999, "press": "Jump"}])", "line 1, column 12: not valid JSON: number overflow"},
        BadFile{"PointerBeyondAFloat", R"([{"t": 0, "pointer": [1e300, 0]}])", "event 0: \"pointer\" expects [x, y]"},
        BadFile{"RepeatedKey", R"([{"t": 0, "t": 1, "press": "A"}])", "event 0: key \"t\" given twice"},
        BadFile{"ClickOnAPress", R"([{"t": 0, "press": "A", "click": false}])", "event 0: \"click\" belongs to a release"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ScriptedInputFile, AListNestedFarTooDeepIsRefusedWithoutPrintingIt) {
    ComponentRegistry registry;
    std::string error;
    // The outermost bracket is the list of events, so the second one is event 0, an array whose
    // single element is the third.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(ScriptedInput::parse("f.json", deep, registry, error));
    EXPECT_EQ(error, "f.json: event 0: not an object but an array of 1");
}

TEST(ScriptedInputFile, ReadsEveryKindOfEvent) {
    ComponentRegistry registry;
    registerAllComponents(registry);
    std::string error;
    // No scene exists here, so "Player" as an object is just text; the kind and operation are what
    // the registry can vouch for.
    auto script = ScriptedInput::parse("f.json", R"([{"t": 0.5, "press": "Right"}, {"t": 1.0, "release": "Right", "click": false},
        {"t": 1.2, "call": {"object": "Player", "component": "Player", "op": "Fire"}},
        {"t": 1.5, "pointer": [640, 360]}, {"t": 2.0, "wheel": -1}])",
                                       registry, error);
    ASSERT_TRUE(script) << error;
    const auto& e = script->events();
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].kind, ScriptedInput::Kind::Press);
    EXPECT_EQ(e[0].control, "Right");
    EXPECT_EQ(e[1].kind, ScriptedInput::Kind::Release);
    EXPECT_FALSE(e[1].click);
    EXPECT_EQ(e[2].kind, ScriptedInput::Kind::Call);
    EXPECT_EQ(e[2].op, "Fire");
    EXPECT_EQ(e[3].pointer, (Vec2{640, 360}));
    EXPECT_EQ(e[4].wheel, -1);
    EXPECT_DOUBLE_EQ(e[4].t, 2.0);
}

TEST(ScriptedInputFile, CheckInputFileNamesAFileThatCannotBeRead) {
    EXPECT_EQ(checkInputFile("/nonexistent/in.json", ComponentRegistry{}), "/nonexistent/in.json: cannot be read (no such file)");
}

using ScriptedRun = PlatformTest;

TEST_F(ScriptedRun, AControlNoButtonCarriesIsRefusedAfterTheSceneLoads) {
    addButton("RightButton", {100, 100}, {80, 80}, {"Right", "D"});
    world.runPendingCreation();
    RunOptions options;
    options.headless = true;
    // Event 0 uses the name the button was made with and event 1 a control from its list. The
    // fault falls on event 2, so both ways of naming a button are accepted.
    options.inputFile = writeFile("controls.json", R"([{"t": 0, "press": "RightButton"}, {"t": 0.1, "press": "D"},
        {"t": 0.2, "press": "Jump"}])");
    FrameDriver driver(world, options);
    EXPECT_EQ(driver.prepare(), 3);
    EXPECT_TRUE(logged(options.inputFile + ": event 2: no Button in scene \"test\" answers to \"Jump\""))
        << ::testing::PrintToString(log);
    EXPECT_EQ(checkInputFile(options.inputFile, world.registry()), "")
        << "the file itself is sound; only the scene lacks the control";
}

// An event lands before the first frame whose run time has reached it: at 1/60 s, t = 0.5 is frame 30.
TEST_F(ScriptedRun, EventsApplyBetweenFramesOnceTheirTimeIsReached) {
    addButton("RightButton", {100, 100}, {80, 80}, {"Right"});
    world.runPendingCreation();
    const std::string script = writeFile("timing.json", R"([{"t": 0, "wheel": -1}, {"t": 0.5, "press": "Right"},
        {"t": 0.5, "pointer": [10, 20]}, {"t": 1.0, "release": "Right"},
        {"t": 1.0, "call": {"object": "Counter", "component": "Counter", "op": "Poke"}}])");
    RunOptions options;
    options.headless = true;
    options.inputFile = script;
    FrameDriver driver(world, options);
    ASSERT_EQ(driver.prepare(), 0) << ::testing::PrintToString(log);
    struct After {
        int presses, releases, pokes;
        bool operator==(const After&) const = default;
    };
    std::vector<After> after;  // the counts after each frame
    // Frame k starts at run time k/60, so 62 frames reach past t = 1.0, which is due at frame 60.
    // after[k] holds the counts once frame k has run.
    for (int k = 0; k < 62; ++k) {
        driver.frame(1.0f / 60, {1280, 720});
        after.push_back({counter->presses, counter->releases, counter->pokes});
    }
    EXPECT_EQ(after[29], (After{0, 0, 0}));
    EXPECT_EQ(after[30], (After{1, 0, 0}));
    EXPECT_EQ(after[59], (After{1, 0, 0}));
    // Both events at t = 1.0 land in this one frame; at frame 59 the run time was 59/60, still
    // short of them.
    EXPECT_EQ(after[60], (After{1, 1, 1}));
    // The release does not set "click" to false, so it counts as a click.
    EXPECT_EQ(counter->clicks, 1);
    // The wheel turns for frame 0 only; the pointer moves before frame 30.
    EXPECT_EQ(counter->wheel[0], -1);
    EXPECT_EQ(counter->wheel[1], 0);
    EXPECT_EQ(counter->pointer[29], (Vec2{0, 0}));
    EXPECT_EQ(counter->pointer[30], (Vec2{10, 20}));
}

}  // namespace
}  // namespace sidearm::testing
