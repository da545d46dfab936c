#pragma once
// The progress store on disk: one SQLite table of text keys and integers in DIR/progress.db.
// Reads come from a cache loaded at open; writes land in the cache at once and reach the file at
// the next commit(), all in one transaction, so a killed process leaves the last committed state.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/OwnedFiles.hpp"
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
    /// store. A row that is not a text key and a 32-bit integer costs that key alone: the file is copied
    /// to a backup, the row is taken out, and one warning names the key. Returns null with error set
    /// when the folder or file cannot be written.
    static std::unique_ptr<SqliteStore> open(const std::string& folder, Log& log, std::string& error);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int32_t read(std::string_view key) override;
    void write(std::string_view key, std::int32_t value) override;
    /// Write every change since the last commit in one transaction; nothing to do when nothing changed.
    /// A failed commit (disk full, file locked) folds the write-ahead log into the file, which frees
    /// its space, and tries once more; when that fails too, the changes wait for the next commit and
    /// one error line says so. The first commit that works again says so too. A file deleted or replaced
    /// since the store opened it is noticed here when there is something to write (and as the store
    /// closes): the replacement is kept as a backup, one warning says so, and every value of the game
    /// goes to a fresh store at the path.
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
    // The statements a commit runs are prepared once, at their first use, and kept: each later run only
    // resets and rebinds them, so a save compiles no SQL.
    sqlite3_stmt* cached(std::string_view sql);
    bool run(std::string_view sql);  // a cached statement without parameters, stepped to its end
    std::string lastError() const;
    bool tryCommit();  // one transaction of every change; rolled back when it fails
    bool upsertRange(std::size_t from, std::size_t count, sqlite3_stmt* st);
    void setAsideBadRows(Log& log);  // back the file up, take the bad rows out, one warning each
    void recoverLostFile();          // a fresh store at the path when the file there is no longer ours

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
    sqlite3_stmt* upsertBatch_ = nullptr;  // kBatch rows: far fewer statement runs per commit; made when first needed
    struct Cached {
        std::string sql;
        sqlite3_stmt* statement;
    };
    std::vector<Cached> statements_;  // a handful: found by a look along the list
    Cache cache_;
    std::vector<Cache::value_type*> dirty_;  // entries to write, in the order they changed
    bool failing_ = false;                   // the last commit failed; logged already
    struct BadRow {
        std::string key, why;
    };
    std::vector<BadRow> badRows_;           // found by the last load, not in the cache
    std::optional<OwnedFiles::Id> fileId_;  // the file opened, as it was then
    std::vector<OwnedFiles::Id> ownFiles_;  // its write-ahead log and index
};

}  // namespace sidearm
