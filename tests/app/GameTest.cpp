// The game as a backend's loop drives it: each step is one frame and says whether another follows, so
// a loop that calls it from a callback (a browser's) runs the same frames as the desktop's while loop.
#include "app/Game.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/headless/HeadlessBackend.hpp"
#include "platform/template/TemplateBackend.hpp"

namespace sidearm {
namespace {

namespace fs = std::filesystem;

class GameTest : public ::testing::Test {
protected:
    GameTest() : dir_(fs::temp_directory_path() / ("sidearm-game-" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
    }
    ~GameTest() override { fs::remove_all(dir_); }

    Options options(long frames) const {
        Options o;
        o.headless = true;
        o.frames = frames;
        o.contentDir = SIDEARM_CONTENT_DIR;
        o.dataDir = (dir_ / "data").string();
        o.sceneFile = std::string(SIDEARM_FIXTURES_DIR) + "/app/falling.json";
        o.dumpFile = (dir_ / "dump.json").string();
        return o;
    }
    long dumpedFrame() const { return nlohmann::json::parse(std::ifstream(dir_ / "dump.json"))["frame"].get<long>(); }

    // Headless frames on a backend that has no folders of its own: the options name them.
    static std::unique_ptr<Backend> backend() { return std::make_unique<HeadlessBackend>(std::make_unique<TemplateBackend>()); }
    fs::path dir_;
};

TEST_F(GameTest, EachStepIsOneFrameAndTheLastSaysSo) {
    for (long frames : {0L, 1L, 3L}) {
        int code = -1;
        std::unique_ptr<Game> game = Game::start(options(frames), backend(), code);
        ASSERT_TRUE(game) << code;
        long steps = 1;
        while (game->step()) ++steps;
        EXPECT_EQ(steps, std::max(frames, 1L)) << "the step of the last frame says no more follow";
        EXPECT_FALSE(game->step()) << "a step after the end runs nothing";
        EXPECT_EQ(game->finish(), 0);
        EXPECT_EQ(dumpedFrame(), frames);
    }
}

TEST_F(GameTest, ARunThatCannotStartEndsBeforeItsFirstStep) {
    Options o = options(3);
    o.sceneFile = std::string(SIDEARM_FIXTURES_DIR) + "/app/faulty.json";
    int code = -1;
    EXPECT_FALSE(Game::start(o, backend(), code));
    EXPECT_EQ(code, kExitContent);
    EXPECT_FALSE(fs::exists(dir_ / "dump.json")) << "no outputs of a scene that did not load";
}

TEST_F(GameTest, TheBackendsLoopRunsTheGameToItsEnd) {
    int code = -1;
    std::unique_ptr<Game> game = Game::start(options(5), backend(), code);
    ASSERT_TRUE(game);
    Backend& loop = game->backend();
    EXPECT_EQ(loop.loop(std::move(game)), 0);
    EXPECT_EQ(dumpedFrame(), 5);
}

}  // namespace
}  // namespace sidearm
