// The checker: every fault of a scene file gives one line naming where it is, and nothing is accepted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/ComponentList.hpp"
#include "engine/ComponentRegistry.hpp"
#include "engine/LoaderProbes.hpp"
#include "engine/SceneLoader.hpp"

namespace sidearm {
namespace {

using ::testing::HasSubstr;

// Feeds scene texts to SceneLoader and compares its verdict and error string with the expected
// ones, without building a World. Most tests share a fixture that pairs a registry of probe
// components with a loader on the fixture content, and send JSON through checkText, which yields
// either a parsed scene or a message. Template lookups, file reading and the scene list go through
// the same loader. The last two tests make their own registry and loader: one to check the
// built-in components' choices, the other to check the game's real scene list. In both setups the
// registry is declared before the loader that takes it.
const std::string kContent = SIDEARM_FIXTURES_DIR "/scenes";
// Ends in a slash so that an expected message can append a file name directly. Faults inside a
// template are reported under this full path, while the text being checked goes by the label
// "t.json".
const std::string kTemplates = kContent + "/templates/";

// GoogleTest makes a new fixture for each TEST_F, so no template result or registration carries
// over from one test to the next. Within one test the loader is shared.
class SceneCheck : public ::testing::Test {
protected:
    // The members are constructed before this body runs, so the loader already exists when the
    // probe kinds are added. It must therefore look kinds up in the registry as it stands at check
    // time, not as it stood at construction.
    SceneCheck() { probes::registerProbes(registry); }
    // Returns the checker's message, or "(accepted)" when the text passes. The marker makes a
    // wrongly accepted case show up as a readable mismatch instead of an empty string.
    std::string fault(const std::string& text) {
        std::string error;
        auto parsed = loader.checkText(text, "t.json", error);
        return parsed ? "(accepted)" : error;
    }
    // Must stay above the loader: members are constructed in declaration order and destroyed in
    // reverse, so the registry is there before the loader and outlasts it.
    ComponentRegistry registry;
    SceneLoader loader{registry, kContent};
};

// A scene with one object "A" carrying a Probe with the given settings, and a "T" carrying a Target.
std::string probe(const std::string& settings) {
    // The settings are spliced in raw, without outer braces: "count": 1.5 becomes {"Probe":
    // {"count": 1.5}}. Several settings need their own commas. T is written after A, so a binding
    // from A to T is also a forward reference.
    return R"({"objects": [{"name": "A", "components": {"Probe": {)" + settings +
           R"(}}}, {"name": "T", "components": {"Target": {}}}]})";
}

// One row of the table: a label printed on failure, the scene text, and the start of the expected
// message.
struct BadCase {
    const char* what;
    std::string text;
    std::string error;
};

TEST_F(SceneCheck, EveryFaultGivesItsOneLine) {
    // The common start of the messages for settings faulted through probe(), whose Probe sits on
    // object A.
    const std::string P = "t.json: object A: component Probe: setting ";
    // Lines and columns count from 1: in {"objects": [} the stray brace is the 14th character,
    // hence column 14. An object whose name is missing or refused is called by its index among its
    // siblings, so the second, nameless child of A is A/#1. Inside a setting the place is spelled
    // out further, as in tunes[1].volume. Wrong scalars are quoted back as written, whereas arrays
    // are described by their length and objects just as "an object".
    const BadCase cases[] = {
        {"not JSON", R"({"objects": [})", "t.json: line 1, column 14: not valid JSON: "},
        {"not JSON, later line", "{\n  \"objects\": [\n    {\"name\": }\n  ]\n}", "t.json: line 3, column 14: not valid JSON: "},
        {"number beyond any float", probe(R"("speed": 1e400)"), "t.json: line 1, column "},
        {"broken UTF-8 (not echoed back)", "{\"objects\": [{\"name\": \"\xff\"}]}",
         "t.json: line 1, column 24: not valid JSON: "},
        {"top level an array", "[]", "t.json: expected a JSON object at the top, got an array of 0"},
        {"objects missing", "{}", "t.json: \"objects\" missing"},
        {"objects not an array", R"({"objects": {}})", "t.json: \"objects\": expected an array of objects, got an object"},
        {"unknown top-level key", R"({"objects": [], "gravty": [0, 1]})", "t.json: unknown key \"gravty\""},
        {"gravity of one number", R"({"objects": [], "gravity": 9.8})",
         "t.json: \"gravity\": expected 2D vector [x, y], got 9.8"},
        {"object without a name", R"({"objects": [{"tag": "x"}]})", "t.json: object #0: object without a name"},
        {"child without a name", R"({"objects": [{"name": "A", "children": [{"name": "B"}, {}]}]})",
         "t.json: object A/#1: object without a name"},
        {"name with a slash", R"({"objects": [{"name": "A/B"}]})",
         "t.json: object #0: \"name\": expected a non-empty name without \"/\", got text \"A/B\""},
        {"unknown object key", R"({"objects": [{"name": "A", "posiiton": [0, 0, 0]}]})",
         "t.json: object A: unknown key \"posiiton\""},
        {"position of two", R"({"objects": [{"name": "A", "position": [0, 0]}]})",
         "t.json: object A: \"position\": expected 3D vector [x, y, z], got an array of 2"},
        {"layer out of range", R"({"objects": [{"name": "A", "layer": 32}]})",
         "t.json: object A: \"layer\": expected integer 0..31, got 32"},
        {"shown as a number", R"({"objects": [{"name": "A", "shown": 1}]})",
         "t.json: object A: \"shown\": expected boolean, got 1"},
        {"unknown component", R"({"objects": [{"name": "A", "components": {"Foo": {}}}]})",
         "t.json: object A: unknown component \"Foo\""},
        {"component twice", R"({"objects": [{"name": "A", "components": {"Probe": {}, "Probe": {}}}]})",
         "t.json: object A: component \"Probe\" given twice"},
        {"setting twice, deep down",
         R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "C", "components": {"Probe": {"count": 1, "count": 2}}}]}]})",
         "t.json: object A/C: component Probe: setting \"count\" given twice"},
        {"unknown setting", probe(R"("nope": 1)"), "t.json: object A: component Probe: unknown setting \"nope\""},
        {"int given a float", probe(R"("count": 1.5)"), P + "count: expected integer, got 1.5"},
        {"int given a string", probe(R"("count": "3")"), P + "count: expected integer, got text \"3\""},
        {"int above int32", probe(R"("count": 2147483648)"), P + "count: expected 32-bit integer, got 2147483648"},
        {"int below int32", probe(R"("count": -2147483649)"), P + "count: expected 32-bit integer, got -2147483649"},
        {"float given a string", probe(R"("speed": "fast")"), P + "speed: expected number, got text \"fast\""},
        {"float beyond float range", probe(R"("speed": 1e300)"), P + "speed: expected number within float range, got 1e300"},
        {"bool given a number", probe(R"("on": 1)"), P + "on: expected boolean, got 1"},
        {"text given a number", probe(R"("label": 7)"), P + "label: expected text, got 7"},
        {"vec2 of three", probe(R"("v2": [1, 2, 3])"), P + "v2: expected 2D vector [x, y], got an array of 3"},
        {"vec3 with a string", probe(R"("v3": [1, "2", 3])"), P + "v3: expected 3D vector [x, y, z], got an array of 3"},
        {"colour bad hex", probe(R"("tint": "#12345g")"),
         P + "tint: expected colour [r, g, b] or [r, g, b, a] with channels 0..1, or \"#rrggbb\", got text \"#12345g\""},
        {"colour channel above 1", probe(R"("tint": [1, 0, 0, 2])"),
         P + "tint: expected colour [r, g, b] or [r, g, b, a] with channels 0..1, or \"#rrggbb\", got an array of 4"},
        {"colour of two", probe(R"("tint": [1, 0])"),
         P + "tint: expected colour [r, g, b] or [r, g, b, a] with channels 0..1, or \"#rrggbb\", got an array of 2"},
        {"dangling object path", probe(R"("other": "A/Nobody")"), P + "other: no object at path \"A/Nobody\""},
        {"empty path in a scene", probe(R"("other": "")"), P + "other: no object at path \"\""},
        {"path to an object lacking the kind", probe(R"("target": "A")"), P + "target: object \"A\" has no Target"},
        {"unknown template in a setting", probe(R"("spawn": "Nope")"), P + "spawn: unknown template \"Nope\""},
        {"template name that is a path", probe(R"("spawn": "../scenes/scenes")"),
         P + "spawn: expected template name, got text \"../scenes/scenes\""},
        {"faulty template in a setting", probe(R"("spawn": "Broken")"),
         P + "spawn: template \"Broken\" is faulty: " + kTemplates +
             "Broken.json: object Broken: component Probe: setting count: expected integer, got text \"x\""},
        {"array element of the wrong type", probe(R"("list": [1, "x"])"), P + "list[1]: expected integer, got text \"x\""},
        {"record with an unknown member", probe(R"("tune": {"volum": 1})"), P + "tune: unknown setting \"volum\""},
        {"record in an array, wrong member type", probe(R"("tunes": [{}, {"volume": true}])"),
         P + "tunes[1].volume: expected number, got true"},
        {"binding to an unknown operation", probe(R"("onClick": [{"object": "T", "component": "Target", "op": "Miss"}])"),
         P + "onClick[0]: Target has no operation \"Miss\""},
        {"binding to an unknown kind", probe(R"("onClick": [{"object": "T", "component": "Ghost", "op": "Hit"}])"),
         P + "onClick[0]: unknown component \"Ghost\""},
        {"binding to an object lacking the kind", probe(R"("onClick": [{"object": "A", "component": "Target", "op": "Hit"}])"),
         P + "onClick[0]: object \"A\" has no Target"},
        {"binding without an op", probe(R"("onClick": [{"object": "T", "component": "Target"}])"),
         P + "onClick[0]: expected binding {object, component, op} with three texts, got an object"},
        {"choice misspelt", probe(R"("pace": "fsat")"),
         P + "pace: expected one of \"slow\", \"fast\", \"veryFast\", got text \"fsat\""},
        {"choice in another case", probe(R"("pace": "Fast")"),
         P + "pace: expected one of \"slow\", \"fast\", \"veryFast\", got text \"Fast\""},
        {"choice by its number", probe(R"("pace": 1)"), P + "pace: expected one of \"slow\", \"fast\", \"veryFast\", got 1"},
        {"unknown template instance", R"({"objects": [{"template": "Nope", "name": "L"}]})",
         "t.json: object L: unknown template \"Nope\""},
        {"faulty template instance", R"({"objects": [{"template": "Broken"}]})",
         "t.json: object #0: template \"Broken\" is faulty: " + kTemplates +
             "Broken.json: object Broken: component Probe: setting count: expected integer, got text \"x\""},
        {"template containing itself", R"({"objects": [{"template": "Loop"}]})",
         "t.json: object #0: template \"Loop\" is faulty: " + kTemplates +
             "Loop.json: object Loop/#0: template \"Loop\" contains itself"},
        {"override of a kind the template lacks", R"({"objects": [{"template": "Good", "overrides": {"Target": {}}}]})",
         "t.json: object Good: template \"Good\" has no component \"Target\" to override"},
        {"override with an unknown setting", R"({"objects": [{"template": "Good", "overrides": {"Probe": {"cont": 1}}}]})",
         "t.json: object Good: component Probe: unknown setting \"cont\""},
        {"override path resolves in the scene",
         R"({"objects": [{"template": "Good", "overrides": {"Probe": {"other": "Tip"}}}]})",
         "t.json: object Good: component Probe: setting other: no object at path \"Tip\""},
        {"an instance adding a kind its root has", R"({"objects": [{"template": "Good", "components": {"Probe": {}}}]})",
         "t.json: object Good: template \"Good\" already has a Probe; use \"overrides\""},
        {"children of an instance not a list", R"({"objects": [{"template": "Good", "children": {}}]})",
         "t.json: object Good: \"children\": expected an array of objects, got an object"},
        {"a child an instance adds, faulty",
         R"({"objects": [{"template": "Good", "children": [{"name": "X", "components": {"Probe": {"other": "Tip"}}}]}]})",
         "t.json: object Good/X: component Probe: setting other: no object at path \"Tip\""},
    };
    // All rows run on the same loader, so a template such as Broken, met first in a setting and
    // later as an instance, has to give the same fault text both times.
    for (const BadCase& c : cases) {
        std::string got = fault(c.text);
        // Compares only as much of the message as the row gives. The rows for malformed JSON stop
        // before the parser's own wording, which is thus left free. If the message is shorter than
        // expected, substr returns all of it and the comparison fails.
        EXPECT_EQ(got.substr(0, c.error.size()), c.error) << c.what << "\n  got: " << got;
        // The byte 0xff can't occur in valid UTF-8, so a message that repeated it would itself be
        // broken text. The prefix comparison would miss it in the tail, hence the search through
        // the whole message.
        EXPECT_EQ(got.find('\xff'), std::string::npos) << c.what;
    }
}

TEST_F(SceneCheck, AcceptsEveryTypeAndSeesIntoTemplates) {
    // Holds several edge values that must pass: the lowest 32-bit integer, a whole number for the
    // float "speed", null for a template setting, an empty list and a colour with eight hex
    // digits. A also names L/Tip, which exists only inside a template instance written after it,
    // so paths have to be resolved against the expanded scene.
    const std::string scene = R"({
      "gravity": [0, -30],
      "objects": [
        {"name": "A", "tag": "Player", "layer": 8, "shown": false, "position": [0, 1, 0], "rotation": [0, 180, 0], "scale": [1, 1, 1],
         "components": {"Probe": {
            "count": -2147483648, "speed": 2, "on": true, "label": "Çalış", "v2": [1, 2], "v3": [1, 2, 3],
            "tint": "#ff000080", "other": "L/Tip", "target": "L/Tip", "spawn": null, "list": [], "tune": {"clip": "Music"},
            "tunes": [{"volume": 0.5}], "onClick": [{"object": "L/Tip", "component": "Target", "op": "Hit"}], "pace": "veryFast", "started": true}}},
        {"template": "Good", "name": "L", "position": [4, 0, 0], "overrides": {"Probe": {"count": 9, "other": "A"}}},
        {"template": "Nested"}
      ]})";
    std::string error;
    auto parsed = loader.checkText(scene, "t.json", error);
    // Stops the test here on failure, since the lines below dereference the result.
    ASSERT_TRUE(parsed) << error;
    // Objects inside templates count too: the three entries written give 1 for A, 2 for L and 3
    // for Nested.
    EXPECT_EQ(SceneLoader::objectCount(*parsed), 6u);  // A, L, L/Tip, Nested, Nested/Inner, Nested/Inner/Tip
    EXPECT_EQ(SceneLoader::gravityOf(*parsed), (Vec2{0, -30}));
}

TEST_F(SceneCheck, TemplatesAreCheckedOnceAndMayNameThemselves) {
    // Good names itself in a template setting (a spawner that spawns its like); that is no loop.
    EXPECT_TRUE(loader.templateExists("Good"));
    EXPECT_TRUE(loader.templateExists("Nested"));
    // The file is there but holds a faulty setting, so a template "exists" only if it also passes
    // its check.
    EXPECT_FALSE(loader.templateExists("Broken"));
    // Loop places an instance of itself among its children, which would never finish expanding.
    // That differs from Good, which merely names itself in a setting.
    EXPECT_FALSE(loader.templateExists("Loop"));
    EXPECT_FALSE(loader.templateExists("Missing"));
    // As a path this would lead back to Good's own file, so it is the form of the name that gets
    // it refused.
    EXPECT_FALSE(loader.templateExists("../templates/Good"));
}

TEST_F(SceneCheck, RefusesObjectsNestedBeyondReason) {
    // Builds well-formed JSON with 5000 objects inside one another, far past the limit of 100.
    // Each opening piece has its matching "]}", and the final one closes the scene, so depth is
    // the fault to be found rather than a syntax error.
    std::string deep = R"({"objects": [)";
    for (int i = 0; i < 5000; ++i) deep += R"({"name": "n", "children": [)";
    for (int i = 0; i < 5000; ++i) deep += "]}";
    deep += "]}";
    // Matches only the end of the message, leaving open how the deeply nested object is named in
    // front of it.
    EXPECT_THAT(fault(deep), HasSubstr(": objects nested deeper than 100 levels"));
}

TEST_F(SceneCheck, UnreadableFileIsNamed) {
    std::string error;
    // Goes through check, which reads a file itself, so the message starts with the path given
    // here instead of a label.
    EXPECT_FALSE(loader.check(kContent + "/none.json", error));
    EXPECT_EQ(error, kContent + "/none.json: cannot be read (no such file)");
}

TEST_F(SceneCheck, SceneListWithAPathInItIsRefusedWhole) {
    EXPECT_TRUE(loader.sceneList().empty());
    // With an empty list even a plain name has no path: the answer is an empty string, not a
    // guessed file name.
    EXPECT_EQ(loader.scenePath("Menu"), "");
    EXPECT_EQ(loader.scenePath("../../secret"), "");
}

// Each built-in setting with a fixed set of values refuses a misspelt one, naming those it takes.
TEST(BuiltinChoices, AMisspeltValueIsRefusedWithTheAllowedNames) {
    ComponentRegistry registry;
    // Registers the game's own components in place of the probes, so the rows below follow the
    // real settings.
    registerAllComponents(registry);
    SceneLoader loader(registry, kContent);
    // The allowed names are compared as one string, so their order and quoting matter. Adding,
    // renaming or reordering a choice in a component means changing its row here. Sprite and Image
    // each have a "shape", with different sets.
    const struct {
        const char* component;
        const char* setting;
        const char* allowed;
    } cases[] = {
        {"Body", "type", R"("static", "kinematic", "dynamic")"},
        {"Sprite", "shape", R"("box", "circle", "triangle", "stripes")"},
        {"Image", "fill", R"("horizontal", "radial")"},
        {"Image", "shape", R"("box", "circle", "arrowLeft", "arrowRight", "arrowUp")"},
        {"Text", "align", R"("left", "center", "right")"},
        {"SoundChannel", "clip",
         R"("none", "Music", "DefaultShot", "ReloadGun", "Grunt", "LandingFootsteps", "Explosion", "Laser", "Coin", "Spawn", "RespawnCountdown", "GameOver", "GoldBox", "EnemyDeath", "PlaneDown", "LevelWon", "Click")"},
    };
    for (const auto& c : cases) {
        // For Body and "type" this gives {"Body": {"type": "lefft"}}. The value is close to "left"
        // but is in none of the sets, so one misspelling serves every row.
        const std::string scene = std::string(R"({"objects": [{"name": "A", "components": {")") + c.component + R"(": {")" +
                                  c.setting + R"(": "lefft"}}}]})";
        std::string error;
        EXPECT_FALSE(loader.checkText(scene, "t.json", error)) << c.component;
        // Compares the whole message, unlike the prefix check in the fault table, so a missing or
        // an extra choice fails.
        EXPECT_EQ(error, std::string("t.json: object A: component ") + c.component + ": setting " + c.setting +
                             ": expected one of " + c.allowed + ", got text \"lefft\"");
    }
}

TEST(SceneList, TheGameListsMenuThenTheTwentyLevels) {
    // Stays empty: the scene list can be read and names turned into paths without any component
    // kind being known.
    ComponentRegistry registry;
    SceneLoader loader(registry, SIDEARM_CONTENT_DIR);
    const auto& list = loader.sceneList();
    // Menu plus twenty levels makes 21, and since Menu takes index 0, level bN stands at index N.
    // Asserting the size first keeps list[20] within bounds.
    ASSERT_EQ(list.size(), 21u);
    EXPECT_EQ(list[0], "Menu");
    EXPECT_EQ(list[1], "b1");
    EXPECT_EQ(list[20], "b20");
    EXPECT_EQ(loader.scenePath("b7"), std::string(SIDEARM_CONTENT_DIR) + "/scenes/b7.json");
    // Near misses on either side of the numbering, in letter case, with the extension, as a path
    // and empty. A name must match a list entry exactly to get a path.
    for (const char* name : {"b21", "b0", "menu", "Menu.json", "../scenes/Menu", ""})
        EXPECT_EQ(loader.scenePath(name), "") << name;
}

}  // namespace
}  // namespace sidearm
