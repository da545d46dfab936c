// What a scene may ask of the physics: a spawn past the caps is refused with one error, and a step that
// would do more than its budget ends the run as bad content with one error line, instead of a hang.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/LogSinks.hpp"
#include "engine/PhysicsLimits.hpp"
#include "engine/PhysicsWorld.hpp"
#include "host/Body.hpp"
#include "host/BoxCollider.hpp"
#include "host/Template.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

namespace fs = std::filesystem;
using test::TestWorld;

constexpr float kStepFrame = 0.02f;  // one physics step a frame

std::string content() { return std::string(SIDEARM_FIXTURES_DIR) + "/physics/content"; }

// Static bodies without colliders, or static colliders without bodies, apart (in one place their overlaps
// alone would pass the budget): they count, and cost a step little.
void fill(TestWorld& t, std::size_t bodies, std::size_t colliders) {
    for (std::size_t i = 0; i < bodies; ++i) t.object("Body").add<Body>().type = BodyType::Static;
    for (std::size_t i = 0; i < colliders; ++i) {
        Object& o = t.object("Collider");
        o.transform().setPosition({2.0f * static_cast<float>(i % 100), -2.0f * static_cast<float>(i / 100), 0});
        o.add<BoxCollider>().size = {1, 1};
    }
}

// n dynamic crates in one place.
void pile(TestWorld& t, int n) {
    for (int i = 0; i < n; ++i) {
        Object& o = t.object("Crate");
        o.add<Body>();
        o.add<BoxCollider>().size = {1, 1};
    }
}

std::vector<std::string> errors(TestWorld& t) {
    std::vector<std::string> out;
    for (const auto& l : t.log().lines())
        if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
}

TEST(Limits, ASpawnPastTheCapsIsRefusedWithOneErrorAndTheGameGoesOn) {
    struct Case {
        const char* what;
        std::size_t bodies, colliders;
        const char* spawn;
    };
    const Case cases[] = {
        {"bodies", kMaxBodies - 1, 0, "Crate"},
        {"colliders of a body", 0, kMaxFixtures - 1, "Crate"},
        {"colliders alone", 0, kMaxFixtures - 1, "Marker"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld t("test", {.contentDir = content()});
        fill(t, c.bodies, c.colliders);
        t.start();
        t.step(1, kStepFrame);
        ASSERT_NE(t->spawn({c.spawn}, {0, 50, 0}, {}), nullptr) << "up to the cap is allowed";
        const std::size_t objects = t->roots().size();
        EXPECT_EQ(t->spawn({c.spawn}, {0, 60, 0}, {}), nullptr);
        EXPECT_EQ(t->spawn({c.spawn}, {0, 70, 0}, {}), nullptr);
        const auto said = errors(t);
        ASSERT_EQ(said.size(), 1u) << "one error for the scene, not one a spawn";
        EXPECT_EQ(said[0].find(std::string("cannot spawn ") + c.spawn + ": the scene would hold more than the 8000 bodies"), 0u)
            << said[0];
        t.step(2, kStepFrame);
        EXPECT_FALSE(t->failed()) << "a refused spawn is the game's to live with";
        EXPECT_FALSE(t->physicsWorld().stopped());
        EXPECT_EQ(t->roots().size(), objects) << "the refused copies are gone";
        EXPECT_FALSE(t->physics().overlapCircle({0, 60}, 0.2f, ~0u)) << "and were never built";
        EXPECT_FALSE(t->physicsWorld().pastCaps());
    }
}

TEST(Limits, AStepPastItsBudgetEndsTheRunWithOneError) {
    struct Case {
        const char* what;
        int crates;          // in one place
        std::size_t bodies;  // more, made by hand (past the cap, as no spawn can)
        const char* says;    // the error, or "" when the run goes on
    };
    const Case cases[] = {
        {"a pile within the budgets", 60, 0, ""},
        {"a pile past the contact budget", 250, 0, ": a physics step met more than 30000 contacts (250 bodies, 250 colliders)"},
        {"a pile past the overlap bound", 700, 0, ": the colliders built in one step overlap 400000 times or more"},
        {"bodies past the cap", 0, kMaxBodies + 1, " holds 8001 bodies and 0 colliders, past the 8000 bodies"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld t("pile");
        pile(t, c.crates);
        fill(t, c.bodies, 0);
        t.start();
        t.step(3, kStepFrame);
        const auto said = errors(t);
        if (*c.says == 0) {
            EXPECT_TRUE(said.empty()) << said.front();
            EXPECT_FALSE(t->failed());
            EXPECT_FALSE(t->quitRequested());
            continue;
        }
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].find(std::string("scene pile") + c.says), 0u) << said[0];
        EXPECT_TRUE(t->failed());
        EXPECT_TRUE(t->quitRequested()) << "the run ends after the frame";
        EXPECT_TRUE(t->physicsWorld().stopped());
        t.step(2, kStepFrame);
        EXPECT_EQ(errors(t).size(), 1u) << "the physics stays stopped, and says so once";
    }
}

// Through the binary, as a player or a tool meets it: bad content, exit 3, one error line.
TEST(Limits, APathologicalSceneExitsAsBadContent) {
    const fs::path dir = fs::temp_directory_path() / ("sidearm-limits-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        std::ofstream scene(dir / "pile.json");
        scene << R"({"objects": [)";
        for (int i = 0; i < 700; ++i)
            scene << (i ? "," : "")
                  << R"({"name": "Crate", "components": {"Body": {"type": "dynamic"}, "BoxCollider": {"size": [1, 1]}}})";
        scene << "]}";
    }
    const fs::path err = dir / "stderr.txt";
    const std::string cmd = std::string("'") + SIDEARM_BINARY + "' --headless --frames 30 --scene-file '" +
                            (dir / "pile.json").string() + "' --data-dir '" + (dir / "data").string() + "' 2>'" + err.string() +
                            "' >/dev/null";
    const int status = std::system(cmd.c_str());
    std::ifstream in(err);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    fs::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << text;
    std::size_t lines = 0;
    for (std::size_t at = text.find("error: "); at != std::string::npos; at = text.find("error: ", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << text;
    EXPECT_NE(text.find("error: scene pile: the colliders built in one step overlap 400000 times or more"), std::string::npos)
        << text;
}

}  // namespace
}  // namespace sidearm
