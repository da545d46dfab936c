// The progress store on a real file: a frame that writes 1,000 values and commits them, the common idle
// commit, a save of the few values a level's end writes, and the store's opening at the game's start.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/SqliteStore.hpp"
#include "host/Log.hpp"

namespace {

namespace fs = std::filesystem;

// A store in a folder of its own, removed with it; store is null (and the benchmark skipped) when it
// cannot open.
struct BenchStore {
    fs::path dir;
    sidearm::Log log;
    std::unique_ptr<sidearm::SqliteStore> store;
    BenchStore(const char* name, benchmark::State& state)
        : dir(fs::temp_directory_path() / ("sidearm-bench-" + std::string(name) + "-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        std::string error;
        store = sidearm::SqliteStore::open(dir.string(), log, error);
        if (!store) state.SkipWithError(error.c_str());
    }
    ~BenchStore() {
        store.reset();
        fs::remove_all(dir);
    }
};

void BM_StoreThousandWritesAndCommit(benchmark::State& state) {
    BenchStore b("store", state);
    if (!b.store) return;
    auto& store = b.store;
    std::vector<std::string> keys;
    for (int i = 0; i < 1000; ++i) keys.push_back("key-" + std::to_string(i));
    std::int32_t frame = 0;
    for (auto _ : state) {
        ++frame;  // every value changes, so every write reaches the file
        for (const auto& k : keys) store->write(k, frame);
        store->commit();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StoreThousandWritesAndCommit)->Unit(benchmark::kMicrosecond);

// The common frame: nothing changed, commit must cost next to nothing.
void BM_StoreIdleCommit(benchmark::State& state) {
    BenchStore b("idle", state);
    if (!b.store) return;
    auto& store = b.store;
    store->write("cointp", 100);
    for (auto _ : state) {
        store->write("cointp", 100);
        store->commit();
    }
}
BENCHMARK(BM_StoreIdleCommit);

// A level's end: a handful of values change and are committed.
void BM_StoreSave(benchmark::State& state) {
    BenchStore b("save", state);
    if (!b.store) return;
    auto& store = b.store;
    const char* keys[] = {"cointp", "bwin", "b3score", "b3time", "goldbox"};
    std::int32_t n = 0;
    for (auto _ : state) {
        ++n;
        for (const char* k : keys) store->write(k, n);
        store->commit();
    }
}
BENCHMARK(BM_StoreSave)->Unit(benchmark::kMicrosecond);

// Opening a store that holds a game's worth of values, as the game's start does (closing it is not timed).
void BM_StoreOpen(benchmark::State& state) {
    BenchStore b("open", state);
    if (!b.store) return;
    for (int i = 0; i < 60; ++i) b.store->write("key-" + std::to_string(i), i);
    b.store.reset();  // written out when it closes
    std::string error;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto store = sidearm::SqliteStore::open(b.dir.string(), b.log, error);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        benchmark::DoNotOptimize(store.get());
    }
}
BENCHMARK(BM_StoreOpen)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
