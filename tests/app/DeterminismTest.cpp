// A headless run with a fixed frame time, seed and input repeats exactly, build after build: the hash of
// its dump is pinned. When a change moves it on purpose (new fields, other physics), rerun the command in
// the failure message and take the new value, after checking the dump differs only as intended.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace sidearm {
namespace {

namespace fs = std::filesystem;

std::uint64_t fnv1a(const std::string& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string runSkirmish(const fs::path& dir) {
    const std::string fixtures = std::string(SIDEARM_FIXTURES_DIR) + "/app/";
    const fs::path dump = dir / "dump.json";
    const std::string cmd = std::string("'") + SIDEARM_BINARY + "' --headless --frames 240 --seed 7" +
                            " --scene-file '" + fixtures + "skirmish.json' --input '" + fixtures +
                            "skirmish-input.json' --data-dir '" + (dir / "data").string() + "' --dump '" +
                            dump.string() + "' 2>/dev/null";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    std::ifstream in(dump, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Determinism, AScriptedSkirmishEndsInTheKnownState) {
    const fs::path dir = fs::temp_directory_path() / ("sidearm-determinism-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string first = runSkirmish(dir / "a");
    const std::string second = runSkirmish(dir / "b");
    fs::remove_all(dir);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second) << "two runs of one command line differ";
    EXPECT_EQ(fnv1a(first), 0x684da28e2ba8bf45ull)
        << "the state after the scripted skirmish changed; dump it with: sidearm --headless --frames 240 --seed 7"
           " --scene-file tests/fixtures/app/skirmish.json --input tests/fixtures/app/skirmish-input.json"
           " --dump /tmp/d.json";
}

}  // namespace
}  // namespace sidearm
