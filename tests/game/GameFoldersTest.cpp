// The build holds the game's folders in their one order: each folder's sources are compiled with an include
// path that reaches the folders below it and no other, and that refuses Box2D, SQLite and SDL. The test
// preprocesses one-line probes with each folder's own include path, as the build wrote it down.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace sidearm {
namespace {

namespace fs = std::filesystem;

struct Folder {
    std::string name;
    std::vector<std::string> includePath;
};

struct Build {
    std::string compiler;
    std::vector<Folder> folders;  // the bottom first
};

// game-folders.txt: "compiler\tPATH", then "FOLDER\tDIR;DIR;..." a line.
Build readBuild() {
    Build b;
    std::ifstream in(std::string(SIDEARM_BUILD_DIR) + "/game-folders.txt");
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string key = line.substr(0, tab), value = line.substr(tab + 1);
        if (key == "compiler") {
            b.compiler = value;
            continue;
        }
        Folder f{key, {}};
        std::stringstream dirs(value);
        for (std::string d; std::getline(dirs, d, ';');) f.includePath.push_back(d);
        b.folders.push_back(f);
    }
    return b;
}

struct Outcome {
    bool compiled;
    std::string err;
};

// Preprocess source with the folder's include path.
Outcome preprocess(const Build& b, const Folder& f, const std::string& source) {
    const fs::path dir = fs::temp_directory_path() / ("sidearm-folders-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path probe = dir / "probe.cpp", err = dir / "err.txt";
    std::ofstream(probe) << source;
    std::string cmd = "'" + b.compiler + "' -std=c++20 -E -o /dev/null";
    for (const auto& d : f.includePath) cmd += " -I'" + d + "'";
    cmd += " '" + probe.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(cmd.c_str());
    std::ifstream in(err);
    Outcome o{WIFEXITED(status) && WEXITSTATUS(status) == 0, {std::istreambuf_iterator<char>(in), {}}};
    fs::remove_all(dir);
    return o;
}

// One header of a folder of src/, as a component would include it ("player/Player.hpp").
std::string someHeaderOf(const std::string& folder) {
    std::vector<std::string> headers;
    for (const auto& e : fs::directory_iterator(std::string(SIDEARM_SOURCE_DIR) + "/src/" + folder))
        if (e.path().extension() == ".hpp") headers.push_back(e.path().filename().string());
    std::sort(headers.begin(), headers.end());
    return headers.empty() ? std::string() : folder + "/" + headers.front();
}

TEST(GameFolders, EachFolderReachesTheFoldersBelowItAndNoOther) {
    const Build b = readBuild();
    ASSERT_FALSE(b.compiler.empty());
    ASSERT_GE(b.folders.size(), 7u);
    ASSERT_EQ(b.folders.front().name, "game") << "the keys and level names are the bottom";
    ASSERT_EQ(b.folders.back().name, "flow") << "the level flow is the top";
    // Past the game's folders, the layers no component may include.
    std::vector<std::string> targets;
    for (const auto& f : b.folders) targets.push_back(f.name);
    targets.insert(targets.end(), {"engine", "platform", "app"});
    for (std::size_t i = 0; i < b.folders.size(); ++i) {
        for (std::size_t j = 0; j < targets.size(); ++j) {
            const std::string header = someHeaderOf(targets[j]);
            ASSERT_FALSE(header.empty()) << targets[j];
            const Outcome o = preprocess(b, b.folders[i], "#include \"" + header + "\"\n");
            EXPECT_EQ(o.compiled, j <= i) << "src/" << b.folders[i].name << " including " << header << "\n" << o.err;
        }
    }
}

TEST(GameFolders, TheLibrariesUnderTheEngineStopTheCompileWithTheReason) {
    const Build b = readBuild();
    ASSERT_FALSE(b.folders.empty());
    for (const auto& f : b.folders) {
        const Outcome o = preprocess(b, f, "#include <box2d/box2d.h>\n#include <sqlite3.h>\n#include <SDL2/SDL_audio.h>\n");
        EXPECT_FALSE(o.compiled) << f.name;
        for (const char* reason : {"Box2D is the engine's", "SQLite is the engine's", "SDL is the platform's"})
            EXPECT_NE(o.err.find(reason), std::string::npos) << "src/" << f.name << ": " << reason << "\n" << o.err;
    }
}

}  // namespace
}  // namespace sidearm
