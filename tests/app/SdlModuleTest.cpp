// The desktop backend as a module: a headless run binds none of the window's libraries, a picture opens
// them, and the folders found without them are the ones the window's run finds.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "app/DesktopFolders.hpp"
#include "platform/sdl/SdlBackend.hpp"

namespace sidearm {
// Named, so that these helpers stay apart from other sources' in a unity build.
namespace sdl_module_test {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable (or clears it) for a test's length.
class EnvSet {
public:
    EnvSet(const char* name, const char* value) : name_(name) {
        if (const char* was = std::getenv(name)) was_ = was;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvSet() { was_ ? setenv(name_, was_->c_str(), 1) : unsetenv(name_); }
    EnvSet(const EnvSet&) = delete;
    EnvSet& operator=(const EnvSet&) = delete;

private:
    const char* name_;
    std::optional<std::string> was_;
};

TEST(DesktopFolders, AreTheFoldersTheWindowsRunFinds) {
    const fs::path root = fs::temp_directory_path() / ("sidearm-folders-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const std::string xdg = (root / "xdg").string(), home = (root / "home").string();
    fs::create_directories(home);
    for (const char* x : {xdg.c_str(), static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(x ? "XDG_DATA_HOME set" : "XDG_DATA_HOME unset");
        EnvSet h("HOME", home.c_str()), set("XDG_DATA_HOME", x);
        std::string e1, e2;
        const std::string ours = DesktopFolders::userData(e1), sdl = SdlBackend().userDataFolder(e2);
        EXPECT_EQ(ours, sdl) << e1 << " / " << e2;
        EXPECT_TRUE(fs::is_directory(ours));
    }
    // An empty XDG_DATA_HOME counts as unset, as the desktop's rules say (not a folder at the root).
    {
        EnvSet h("HOME", home.c_str()), set("XDG_DATA_HOME", "");
        std::string error;
        EXPECT_EQ(DesktopFolders::userData(error), home + "/.local/share/sidearm/Sidearm/") << error;
    }
    std::string e1, e2;
    EXPECT_EQ(DesktopFolders::program(e1), SdlBackend().programFolder(e2)) << e1 << " / " << e2;
    {
        EnvSet h("HOME", nullptr), x("XDG_DATA_HOME", nullptr);
        std::string error;
        EXPECT_EQ(DesktopFolders::userData(error), "");
        EXPECT_FALSE(error.empty());
    }
    fs::remove_all(root);
}

#ifdef SIDEARM_SDL_MODULE
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Which shared libraries the game binds for args, as the dynamic loader reports them.
std::string libsBound(const fs::path& dir, const std::string& args) {
    const fs::path err = dir / "ld.txt";
    const std::string cmd = "cd '" + dir.string() + "' && LD_DEBUG=files SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen '" +
                            SIDEARM_BINARY + "' " + args + " >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(err);
    return slurp(err);
}

TEST(SdlModule, AHeadlessRunOpensTheWindowsLibrariesOnlyForAPicture) {
    const fs::path dir = fs::temp_directory_path() / ("sidearm-module-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string plain = libsBound(dir, "--headless --frames 2 --data-dir data");
    EXPECT_EQ(plain.find("libSDL2"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("sidearm-sdl.so"), std::string::npos);
    const std::string shot = libsBound(dir, "--headless --frames 2 --data-dir data --screenshot shot.png");
    EXPECT_NE(shot.find("sidearm-sdl.so"), std::string::npos);
    EXPECT_NE(shot.find("libSDL2_ttf"), std::string::npos);
    EXPECT_GT(fs::file_size(dir / "shot.png"), 1000u);
    fs::remove_all(dir);
}
#endif

}  // namespace
}  // namespace sdl_module_test
}  // namespace sidearm
