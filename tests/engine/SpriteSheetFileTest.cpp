// Pixel-art sheets: what a sound sheet gives, and every fault refused with the file and place named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/SceneLoader.hpp"
#include "engine/SpriteSheetFile.hpp"
#include "engine/World.hpp"
#include "host/Sprite.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

// A sound sheet that uses both colour forms, with and without alpha, and a "." for an empty pixel.
// The clip with a "when" comes first because the last clip is the default.
constexpr const char* kGood = R"({
  "size": [3, 2],
  "palette": {"r": "#ff0000", "g": "#00ff0080"},
  "clips": [{"name": "hit", "when": "death", "frames": [1, 2], "fps": 10, "loop": false},
            {"name": "idle", "frames": [0]}],
  "frames": [["r.g", "gg."], ["...", "rrr"], ["ggg", "ggg"]]
})";

TEST(SpriteSheetFile, ReadsPixelsPaletteAndClips) {
    std::string error;
    auto s = SpriteSheetFile::parse(kGood, "art/t.json", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->width, 3);
    EXPECT_EQ(s->height, 2);
    ASSERT_EQ(s->frames.size(), 3u);
    // Pixels run row by row from the top, packed as red, green, blue, alpha from the highest byte
    // down. "r" has no alpha digits and becomes opaque, 0xFF0000FF; "g" keeps its 80 as
    // 0x00FF0080; "." is 0.
    EXPECT_EQ(s->frames[0], (std::vector<std::uint32_t>{0xFF0000FF, 0, 0x00FF0080, 0x00FF0080, 0x00FF0080, 0}));
    ASSERT_EQ(s->clips.size(), 2u);
    const auto& hit = s->clips[0];
    EXPECT_EQ(hit.when, "death");
    // frameAt gives a frame number of the sheet, not a position in the clip: the clip's list is
    // [1, 2], so time 0 gives 1. At 0.15 s and 10 fps the position is 1.5, cut to 1, which holds
    // frame 2.
    EXPECT_EQ(s->frameAt(hit, 0), 1);
    EXPECT_EQ(s->frameAt(hit, 0.15), 2);
    EXPECT_EQ(s->frameAt(hit, 9), 2);  // not looping: holds its last frame
    EXPECT_EQ(s->clips[1].when, "");

    // Without clips, the first frame is the picture.
    auto still = SpriteSheetFile::parse(R"({"size": [1, 1], "palette": {}, "frames": [["."]]})", "s.json", error);
    ASSERT_TRUE(still) << error;
    ASSERT_EQ(still->clips.size(), 1u);
    // The sheet named no clips, so the parser supplied one that shows frame 0. Code that plays a
    // sheet can count on a clip being there.
    EXPECT_EQ(still->clips[0].frames, (std::vector<int>{0}));
}

TEST(SpriteSheetFile, RefusesFaultsNamingFileAndPlace) {
    // Each text pairs with a fragment that must occur somewhere in the message. Fragments may stop
    // early, as after "not JSON: ", where the rest is the JSON parser's own wording.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"size": [2, 1], "palette": {}, "frames": [[".."]],)", "t.json: not JSON: "},
        {R"({"size": [0, 1], "palette": {}, "frames": [["."]]})", "t.json: size: each side must be 1..512 pixels"},
        // Too large to fit an int: refused, not wrapped round to a small side.
        {R"({"size": [4294967297, 1], "palette": {}, "frames": [["."]]})", "t.json: size: each side must be 1..512 pixels"},
        {R"({"size": [1, 18446744073709551615], "palette": {}, "frames": [["."]]})", "t.json: size: each side must be"},
        {R"({"size": [2, 1], "palette": {"ab": "#ffffff"}, "frames": [[".."]]})",
         "t.json: palette \"ab\": a key is one character"},
        {R"({"size": [2, 1], "palette": {"a": "white"}, "frames": [[".."]]})", "t.json: palette \"a\": expected \"#rrggbb\""},
        {R"({"size": [2, 2], "palette": {}, "frames": [[".."]]})", "t.json: frames[0]: expected 2 rows of text"},
        {R"({"size": [2, 1], "palette": {}, "frames": [[".."], ["..."]]})", "t.json: frames[1] row 1: 3 pixels, expected 2"},
        {R"({"size": [2, 1], "palette": {"a": "#ffffff"}, "frames": [[".z"]]})",
         "t.json: frames[0] row 1 column 2: \"z\" is not in the palette"},
        {R"({"size": [2, 1], "palette": {}, "frames": [[".."]], "clips": [{"frames": [1]}]})",
         "t.json: clips[0] frames[0]: frame 1 is past the sheet's end (1 frames)"},
        {R"({"size": [2, 1], "palette": {}, "frames": [[".."]], "clips": [{"frames": [-1]}]})", "past the sheet's end"},
        {R"({"size": [2, 1], "palette": {}, "frames": [[".."]], "clips": [{"frames": [18446744073709551615]}]})",
         "frame 18446744073709551615 is past the sheet's end"},
        {R"({"size": [2, 1], "palette": {}, "frames": [[".."]], "clips": [{"when": "run", "frames": [0]}]})",
         "t.json: clips[0]: the last clip is the default and has no \"when\""},
        {R"({"size": [2, 1], "palette": {}, "frames": [[".."]], "clips": [{"frames": [0]}, {"frames": [0]}]})",
         "t.json: clips[0]: only the last clip may go without \"when\""},
        {R"({"size": [2, 1], "palette": {}, "frames": [[".."]], "clips": [{"frames": [0], "fps": 0}]})",
         "t.json: clips[0] \"fps\""},
        {R"({"size": [2, 1], "palette": {}, "frames": []})", "t.json: frames: expected a non-empty array"},
        {R"({"size": [2, 1], "palette": {}, "frames": [[".."]], "extra": 1})", "t.json: top: unknown key \"extra\""},
    };
    for (auto c : cases) {
        // Declared inside the loop so that a message left by one case cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(SpriteSheetFile::parse(c.text, "t.json", error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
    }
    std::string error;
    EXPECT_FALSE(SpriteSheetFile::load("/nonexistent/art/x.json", error));
    // Compared whole, unlike the fragments above: load puts the full path it was given in front of
    // the reason.
    EXPECT_EQ(error, "/nonexistent/art/x.json: cannot be read (no such file)");
}

TEST(SpriteSheetFile, EveryShippedSheetReads) {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(std::string(SIDEARM_CONTENT_DIR) + "/art")) {
        if (e.path().extension() != ".json") continue;
        std::string error;
        EXPECT_TRUE(SpriteSheetFile::load(e.path().string(), error)) << error;
        ++n;
    }
    // Without this count a folder with no sheets in it would pass, as the loop would have nothing
    // to check.
    EXPECT_GT(n, 20);
}

TEST(SpriteSheetFile, AScenesSpriteNamesASheetThatMustExistAndBeSound) {
    test::TestWorld t;
    SceneLoader& loader = t->loader();
    const struct {
        // Raw JSON, quotes included, so that a bare null can stand beside the names. The name with
        // a path in it fails as not being a sheet name at all, a different message from that of a
        // well-formed name with no file behind it.
        const char* sheet;
        const char* error;  // "" when the scene loads
    } cases[] = {
        {"\"soldier\"", ""},
        {"null", ""},
        {"\"no-such-sheet\"", "setting sheet: sprite sheet \"no-such-sheet\": "},
        {"\"../scenes/b1\"", "setting sheet: expected sprite sheet name"},
    };
    for (auto c : cases) {
        // The tail closes, in order, Sprite, components, the object, the list of objects and the
        // whole scene.
        const std::string text =
            std::string(R"({"objects": [{"name": "A", "components": {"Sprite": {"sheet": )") + c.sheet + "}}}]}";
        std::string error;
        auto scene = loader.checkText(text, "s.json", error);
        if (*c.error == 0) {
            EXPECT_TRUE(scene) << error;
        } else {
            EXPECT_FALSE(scene);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // A fault in the sheet is reported with the scene that asked for it, so the scene's
            // own file name has to be in the message too.
            EXPECT_NE(error.find("s.json"), std::string::npos) << error;
        }
    }
}

TEST(SpriteSheetFile, ASheetIsReadOnlyFromInsideTheContentFolder) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folders; the
    // remove_all below clears what an earlier process with the same id may have left.
    const fs::path root = fs::temp_directory_path() / ("sidearm-sheets-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "content" / "scenes");
    fs::create_directories(root / "content" / "art");
    fs::create_directories(root / "outside");
    // These unnamed streams close at the end of their statements, so the files are complete on
    // disk before the World and the loader read them.
    std::ofstream(root / "content" / "scenes" / "scenes.json") << R"({"scenes": []})";
    std::ofstream(root / "content" / "art" / "own.json") << kGood;
    // The same sound text as own.json, so only its place outside the content folder can be the
    // reason for refusing it.
    std::ofstream(root / "outside" / "secret.json") << kGood;
    // The link itself lies in art under an ordinary sheet name, so a check of the name alone would
    // let it through; the refusal depends on where the link leads.
    fs::create_symlink(root / "outside" / "secret.json", root / "content" / "art" / "out.json");
    fs::create_symlink(root / "content" / "art" / "own.json", root / "content" / "art" / "in.json");
    World world(test::gameConfig(WorldConfig{.contentDir = (root / "content").string()}));
    const struct {
        const char* sheet;
        // A std::string here, not a const char*, because the expected message contains the
        // temporary path, known only at run time.
        std::string error;  // "" when the scene loads
    } cases[] = {
        {"own", ""},
        {"in", ""},  // a link within the tree is followed
        {"out", (root / "content" / "art" / "out.json").string() + ": leads outside the content folder"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The quotes around the sheet name are part of this text, so the cases hold bare names,
        // unlike the raw JSON of the previous test.
        auto scene = world.loader().checkText(
            std::string(R"({"objects": [{"name": "A", "components": {"Sprite": {"sheet": ")") + c.sheet + "\"}}}]}", "s.json",
            error);
        // Holds in both directions: a scene must come back exactly when no error is expected.
        EXPECT_EQ(scene != nullptr, c.error.empty()) << c.sheet << ": " << error;
        if (!c.error.empty()) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    // Reached even after a failed check, since EXPECT macros do not leave the test. remove_all
    // deletes symbolic links themselves and does not follow them.
    fs::remove_all(root);
}

}  // namespace
}  // namespace sidearm
