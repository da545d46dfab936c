// A headless run with a fixed frame time, seed and input repeats exactly, build after build. The test
// hashes the state that matters to a player: where everything is and how fast it moves, the soldier's
// health and ammunition, and every stored value (coins among them). The state itself is kept beside the
// fixture, so a failure names the values that moved. When a change moves them on purpose, rerun with
// SIDEARM_UPDATE_STATE=1, check the new file differs only as intended, and take the printed hash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/MemoryStore.hpp"
#include "engine/World.hpp"
#include "host/Body.hpp"
#include "platform/Frontend.hpp"
#include "platform/headless/HeadlessFrontend.hpp"
#include "player/Player.hpp"
#include "player/PlayerStats.hpp"
#include "support/TestWorld.hpp"

namespace sidearm {
namespace {

const std::string kFixtures = std::string(SIDEARM_FIXTURES_DIR) + "/app/";
const std::string kStateFile = kFixtures + "skirmish-state.txt";
constexpr std::uint64_t kStateHash = 0xe4feb88050016395ull;

std::uint64_t fnv1a(const std::vector<std::string>& lines) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const std::string& line : lines)
        for (unsigned char b : line + "\n") {
            h ^= b;
            h *= 0x100000001b3ull;
        }
    return h;
}

// Floats as the shortest text that reads back to the same float, so a line moves only when the value does.
std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// The state after 240 frames of the scripted skirmish, one value per line.
std::vector<std::string> skirmishState() {
    MemoryStore store;
    WorldConfig config;
    config.seed = 7;
    config.store = &store;
    World world(test::gameConfig(config));
    EXPECT_TRUE(world.loadSceneFile(kFixtures + "skirmish.json"));
    RunOptions run;
    run.headless = true;
    run.frames = 240;
    run.inputFile = kFixtures + "skirmish-input.json";
    EXPECT_EQ(HeadlessFrontend(world, run).runToEnd(), 0);

    std::vector<std::string> lines;
    world.forEachObject([&](Object& o) {
        const Vec3 p = o.transform().position();
        lines.push_back(o.path() + " position " + num(p.x) + " " + num(p.y) + " " + num(p.z));
        if (const Body* b = o.get<Body>()) {
            const Vec2 v = b->velocity();
            lines.push_back(o.path() + " velocity " + num(v.x) + " " + num(v.y));
        }
        if (const Player* s = o.get<Player>()) {
            lines.push_back(o.path() + " health " + std::to_string(s->health));
            lines.push_back(o.path() + " ammo " + std::to_string(s->ammo));
        }
        if (const PlayerStats* s = o.get<PlayerStats>())
            lines.push_back(o.path() + " stats health " + std::to_string(s->curHealth()));
    });
    for (const auto& [key, value] : store.values()) lines.push_back("store " + key + " " + std::to_string(value));
    return lines;
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of a that b lacks, at most a screenful.
std::string missingFrom(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const std::set<std::string> others(b.begin(), b.end());
    std::string out;
    int shown = 0;
    for (const std::string& line : a)
        if (!others.count(line) && shown++ < 20) out += "\n    " + line;
    return out.empty() ? " (none)" : out;
}

TEST(Determinism, AScriptedSkirmishEndsInTheKnownState) {
    const std::vector<std::string> first = skirmishState();
    const std::vector<std::string> second = skirmishState();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second) << "two runs differ; first only:" << missingFrom(first, second)
                             << "\n  second only:" << missingFrom(second, first);

    if (std::getenv("SIDEARM_UPDATE_STATE")) {
        std::ofstream out(kStateFile);
        for (const std::string& line : first) out << line << "\n";
        GTEST_SKIP() << "wrote " << kStateFile << "; its hash is 0x" << std::hex << fnv1a(first) << "ull";
    }
    const std::vector<std::string> known = readLines(kStateFile);
    EXPECT_EQ(fnv1a(known), kStateHash) << kStateFile << " is not the state this test pins";
    EXPECT_EQ(fnv1a(first), kStateHash) << "the state after the skirmish moved; known:" << missingFrom(known, first)
                                        << "\n  now:" << missingFrom(first, known);
}

}  // namespace
}  // namespace sidearm
