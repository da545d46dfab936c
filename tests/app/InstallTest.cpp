// The game as a user gets it: installed with `cmake --install`, run from a folder of its own, finding
// its content beside it and nowhere in the tree it was built from.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace sidearm {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Install, TheInstalledGameRunsFromAnotherFolderOnTheContentInstalledBesideIt) {
    const fs::path root = fs::temp_directory_path() / ("sidearm-install-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path prefix = root / "prefix", elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    ASSERT_EQ(shell("'" SIDEARM_CMAKE "' --install '" SIDEARM_BUILD_DIR "' --prefix '" + prefix.string() + "' >/dev/null"), 0);
    const fs::path game = prefix / "bin" / "sidearm", content = prefix / "share" / "sidearm" / "content";
    ASSERT_TRUE(fs::is_regular_file(game));
    ASSERT_TRUE(fs::is_regular_file(content / "scenes" / "scenes.json"));
    EXPECT_TRUE(fs::is_regular_file(content / "templates" / "Soldier.json"));
    EXPECT_EQ(slurp(game).find(SIDEARM_SOURCE_DIR "/content"), std::string::npos) << "no path of the build machine";

    // A scene only the installed list holds proves which content the game reads.
    fs::copy_file(content / "scenes" / "b1.json", content / "scenes" / "Installed.json");
    std::string list = slurp(content / "scenes" / "scenes.json");
    list.insert(list.find('[') + 1, "\"Installed\", ");
    std::ofstream(content / "scenes" / "scenes.json", std::ios::trunc) << list;

    const std::string run = "cd '" + elsewhere.string() + "' && SDL_AUDIODRIVER=dummy '" + game.string() +
                            "' --headless --frames 5 --data-dir data --scene ";
    EXPECT_EQ(shell(run + "Installed --screenshot shot.png 2>err.txt"), 0) << slurp(elsewhere / "err.txt");
    EXPECT_TRUE(fs::exists(elsewhere / "data" / "progress.db"));
    // The picture comes from the window's module, installed with the game.
    EXPECT_TRUE(fs::exists(elsewhere / "shot.png"));
    // Moved away from its content, the game says where it looked.
    fs::rename(prefix / "share", root / "moved");
    EXPECT_EQ(shell(run + "b1 2>err.txt"), 3);
    EXPECT_NE(slurp(elsewhere / "err.txt").find("no content beside the program"), std::string::npos)
        << slurp(elsewhere / "err.txt");
    fs::remove_all(root);
}

}  // namespace
}  // namespace sidearm
