// The progress store's file on any bytes: opened (perhaps set aside as a backup and started fresh),
// read, written and committed, or refused with a reason; never a crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzContent.hpp"
#include "engine/SqliteStore.hpp"
#include "host/Log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sidearm;
    namespace fs = std::filesystem;
    static fuzz::FuzzContent content;
    const fs::path folder = content.scratch();
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    std::ofstream(folder / SqliteStore::kFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Log quiet;
    std::string error;
    auto store = SqliteStore::open(folder.string(), quiet, error);
    if (!store) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    const std::int32_t coins = store->read("cointp") == INT32_MAX ? 0 : store->read("cointp") + 1;
    store->write("cointp", coins);
    store->write("bwin", store->read("bwin"));
    store->commit();
    if (store->pendingCount() != 0 || store->read("cointp") != coins) __builtin_trap();
    return 0;
}
