#include "app/OutputGuard.hpp"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "app/Options.hpp"
#include "engine/OutputFile.hpp"
#include "engine/SqliteStore.hpp"
#include "host/Log.hpp"

namespace sidearm {

namespace fs = std::filesystem;

OutputGuard::OutputGuard(const Options& options, const std::string& contentDir, const std::string& dataDir) : options_(options) {
    owned_.addFile(options.inputFile, "the file of --input");
    owned_.addFile(options.sceneFile, "the file of --scene-file");
    // The store's file, the files SQLite keeps beside it (-wal, -shm, -journal) and its backups (.bak-N):
    // all saved progress, by name in the data folder and by what they are wherever a link leads.
    const std::string store = (fs::path(dataDir) / SqliteStore::kFileName).string();
    owned_.addNames(dataDir, SqliteStore::kFileName, "the progress store " + Log::quoted(store) + " or its companion files");
    owned_.addFolder(contentDir, "a file of the content folder " + Log::quoted(contentDir));
}

OutputGuard::~OutputGuard() { OutputFile::guard(nullptr); }

std::string OutputGuard::clash() const {
    const std::vector<std::pair<const char*, const std::string*>> outputs = {
        {"--dump", &options_.dumpFile}, {"--record", &options_.recordFile}, {"--screenshot", &options_.screenshotFile}};
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const auto& [option, path] = outputs[i];
        if (path->empty()) continue;
        const std::string head = std::string(option) + " " + Log::quoted(*path) + " ";
        // The writes open no link at the end of the path: say so now, before the run rather than after it.
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(*path, ec))) return head + "is a symbolic link; name the file itself";
        if (std::string what = owned_.ownerOf(*path); !what.empty()) return head + "would overwrite " + what;
        const auto id = OwnedFiles::idOf(*path);
        const std::string where = OwnedFiles::resolved(*path);
        for (std::size_t k = 0; k < i; ++k) {
            const std::string& other = *outputs[k].second;
            if (other.empty()) continue;
            if ((id && id == OwnedFiles::idOf(other)) || where == OwnedFiles::resolved(other))
                return head + "is also the file of " + outputs[k].first;
        }
    }
    return {};
}

void OutputGuard::guardWrites() const { OutputFile::guard(&owned_); }

}  // namespace sidearm
