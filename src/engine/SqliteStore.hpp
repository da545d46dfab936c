#pragma once
// The progress store on disk: one SQLite table of text keys and integers in DIR/progress.db.
// Reads come from a cache loaded at open; writes land in the cache at once and reach the file at
// the next commit(), all in one transaction, so a killed process leaves the last committed state.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/Store.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace sidearm {

class Log;

/// The SQLite progress store.
class SqliteStore final : public Store {
public:
    /// The file name inside the data folder.
    static constexpr const char* kFileName = "progress.db";

    /// Open (or create) folder/progress.db, creating the folder when missing. A file that is not a
    /// readable store is logged as an error, renamed to a backup beside it and replaced by a fresh
    /// store. Returns null with error set when the folder or file cannot be written.
    static std::unique_ptr<SqliteStore> open(const std::string& folder, Log& log, std::string& error);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int32_t read(std::string_view key) override;
    void write(std::string_view key, std::int32_t value) override;
    /// Write every change since the last commit in one transaction; nothing to do when nothing changed.
    /// A failed commit (disk full, file locked) folds the write-ahead log into the file, which frees
    /// its space, and tries once more; when that fails too, the changes wait for the next commit and
    /// one error line says so. The first commit that works again says so too.
    void commit() override;

    /// Send later error lines (failed commits) to this log; it must outlive the store.
    void setLog(Log& log) { log_ = &log; }
    /// The database file.
    const std::string& path() const { return path_; }
    /// Changes waiting for the next commit.
    std::size_t pendingCount() const { return dirty_.size(); }
    /// The changes waiting, for an error line: "\"cointp\" = 120, \"bwin\" = 3 and 2 more".
    std::string pendingSummary(std::size_t most = 8) const;

private:
    struct Key {
        explicit Key() = default;
    };

public:
    /// Use open(); the key keeps construction inside the class.
    SqliteStore(Key, std::string path, Log& log);

private:
    enum class Opened { Ok, Unreadable, Unwritable };
    Opened openFile(std::string& reason);
    Opened load(std::string& reason);   // check the file and read every row into the cache
    bool prepare(std::string& reason);  // journal, schema and statements; false when unwritable
    void close();
    bool exec(const char* sql);
    std::string lastError() const;
    bool tryCommit();  // one transaction of every change; rolled back when it fails
    bool upsertRange(std::size_t from, std::size_t count, sqlite3_stmt* st);

    struct Entry {
        std::int32_t value = 0;
        bool dirty = false;  // changed since the last commit
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Cache = std::unordered_map<std::string, Entry, Hash, std::equal_to<>>;

    std::string path_;
    Log* log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;       // one row
    sqlite3_stmt* upsertBatch_ = nullptr;  // kBatch rows: far fewer statement runs per commit
    Cache cache_;
    std::vector<Cache::value_type*> dirty_;  // entries to write, in the order they changed
    bool failing_ = false;                   // the last commit failed; logged already
};

}  // namespace sidearm
