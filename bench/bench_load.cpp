// Loading a 1,000-object scene file: reading, checking, tearing the old scene down and building the new one.
// Target: at most 5 ms per load in a release build.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/LoaderProbes.hpp"
#include "engine/SceneLoader.hpp"
#include "engine/World.hpp"
#include "support/TestWorld.hpp"

namespace {

using nlohmann::json;

// 100 platforms of ten objects each: a static body with a box and a drawing, and nine children
// with drawings, effects and probes whose settings refer across the scene.
std::string writeScene(int platforms = 100) {
    json objects = json::array();
    for (int i = 0; i < platforms; ++i) {
        json children = json::array();
        for (int c = 0; c < 9; ++c) {
            json child = {{"name", "Piece " + std::to_string(c)}, {"position", {c * 0.5, 1, 0}}};
            if (c % 3 == 0)
                child["components"] = {{"Sprite", {{"size", {0.5, 0.5}}, {"color", "#c08040"}, {"order", c}}}};
            else if (c % 3 == 1)
                child["components"] = {{"ParticleEffect", {{"count", 8}, {"color", {1, 0.5, 0.2, 1}}}}};
            else
                child["components"] = {{"Probe",
                                        {{"count", i * 10 + c},
                                         {"label", "part"},
                                         {"other", "Platform " + std::to_string((i + 1) % platforms) + "/Piece 0"},
                                         {"list", {1, 2, 3}},
                                         {"tunes", {{{"volume", 0.5}, {"clip", "Music"}}}}}}};
            children.push_back(std::move(child));
        }
        objects.push_back({{"name", "Platform " + std::to_string(i)},
                           {"tag", "Ground"},
                           {"position", {i * 4.0, 0, 0}},
                           {"components",
                            {{"Body", {{"type", "static"}}},
                             {"BoxCollider", {{"size", {4, 1}}}},
                             {"Sprite", {{"size", {4, 1}}, {"color", "#5b4a3a"}}}}},
                           {"children", std::move(children)}});
    }
    std::string path = (std::filesystem::temp_directory_path() /
                        ("sidearm_bench_load" + (platforms == 100 ? std::string() : std::to_string(platforms)) + ".json"))
                           .string();
    std::ofstream(path) << json{{"gravity", {0, -30}}, {"objects", std::move(objects)}}.dump();
    return path;
}

const std::string& scenePath() {
    static const std::string path = writeScene();
    return path;
}

void BM_LoadScene1000(benchmark::State& state) {
    sidearm::World world{sidearm::test::gameConfig()};
    sidearm::probes::registerProbes(world.registry());
    const std::string& path = scenePath();
    for (auto _ : state) {
        bool ok = world.loadSceneFile(path);
        benchmark::DoNotOptimize(ok);
        if (!ok || world.roots().size() != 100) state.SkipWithError("the scene did not load");
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LoadScene1000)->Unit(benchmark::kMillisecond);

void BM_CheckScene1000(benchmark::State& state) {
    sidearm::World world{sidearm::test::gameConfig()};
    sidearm::probes::registerProbes(world.registry());
    const std::string& path = scenePath();
    for (auto _ : state) {
        std::string error;
        auto parsed = world.loader().check(path, error);
        if (!parsed) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_CheckScene1000)->Unit(benchmark::kMillisecond);

// The same scene at 1,000, 10,000 and 100,000 objects: loading grows in proportion (target: 100,000 in at
// most 12 times the time of 10,000).
void BM_LoadSceneOf(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    sidearm::World world{sidearm::test::gameConfig()};
    sidearm::probes::registerProbes(world.registry());
    const std::string path = writeScene(objects / 10);
    // Every timed load replaces a scene of its own size, the first one too.
    if (!world.loadSceneFile(path)) state.SkipWithError("the scene did not load");
    for (auto _ : state) {
        bool ok = world.loadSceneFile(path);
        benchmark::DoNotOptimize(ok);
        if (!ok || world.roots().size() != static_cast<std::size_t>(objects / 10)) state.SkipWithError("the scene did not load");
    }
    state.SetItemsProcessed(state.iterations() * objects);
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadSceneOf)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
