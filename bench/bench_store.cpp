// A frame that writes 1,000 progress values and commits them to a real file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/SqliteStore.hpp"
#include "host/Log.hpp"

namespace {

namespace fs = std::filesystem;

void BM_StoreThousandWritesAndCommit(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("sidearm-bench-store-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    sidearm::Log log;
    std::string error;
    auto store = sidearm::SqliteStore::open(dir.string(), log, error);
    if (!store) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<std::string> keys;
    for (int i = 0; i < 1000; ++i) keys.push_back("key-" + std::to_string(i));
    std::int32_t frame = 0;
    for (auto _ : state) {
        ++frame;  // every value changes, so every write reaches the file
        for (const auto& k : keys) store->write(k, frame);
        store->commit();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    store.reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_StoreThousandWritesAndCommit)->Unit(benchmark::kMicrosecond);

// The common frame: nothing changed, commit must cost next to nothing.
void BM_StoreIdleCommit(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("sidearm-bench-idle-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    sidearm::Log log;
    std::string error;
    auto store = sidearm::SqliteStore::open(dir.string(), log, error);
    if (!store) {
        state.SkipWithError(error.c_str());
        return;
    }
    store->write("cointp", 100);
    for (auto _ : state) {
        store->write("cointp", 100);
        store->commit();
    }
    store.reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_StoreIdleCommit);

}  // namespace
