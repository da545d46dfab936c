// SDL's headers belong to the SDL backend (and the browser's): the build gives its include folder to
// src/platform/sdl alone, and scripts/check-includes refuses the spellings the system's include folder
// would still take anywhere else. Checked on a small tree of its own, so the real one need not break.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(SdlIncludeRule, AnSdlHeaderOutsideTheSdlAndWebBackendsIsABreach) {
    const fs::path root = fs::temp_directory_path() / ("sidearm-includes-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "scripts");
    fs::copy_file(fs::path(SIDEARM_SOURCE_DIR) / "scripts/check-includes", root / "scripts/check-includes");
    struct Source {
        const char* path;
        const char* include;
        bool breach;
    };
    const Source sources[] = {
        {"src/platform/sdl/SdlThing.cpp", "<SDL.h>", false}, {"src/platform/web/WebThing.cpp", "<SDL2/SDL_syswm.h>", false},
        {"src/platform/Mixer.cpp", "<SDL2/SDL.h>", true},    {"src/platform/headless/Quiet.cpp", "<SDL_ttf.h>", true},
        {"src/engine/Store.cpp", "<SDL.h>", true},           {"src/app/Game.cpp", "<SDL2/SDL.h>", true},
    };
    for (const Source& s : sources) {
        fs::create_directories((root / s.path).parent_path());
        std::ofstream(root / s.path) << "#include " << s.include << "\n";
    }
    const std::string out = (root / "out.txt").string();
    const int status = std::system(("'" + (root / "scripts/check-includes").string() + "' 2>'" + out + "'").c_str());
    std::ifstream in(out);
    const std::string said{std::istreambuf_iterator<char>(in), {}};
    fs::remove_all(root);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << said;
    for (const Source& s : sources)
        EXPECT_EQ(said.find(std::string(s.path) + ":1:") != std::string::npos, s.breach) << s.path << "\n" << said;
}

}  // namespace
