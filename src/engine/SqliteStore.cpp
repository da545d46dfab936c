#include "engine/SqliteStore.hpp"

#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <system_error>

#include "host/Log.hpp"

namespace sidearm {

namespace fs = std::filesystem;

namespace {

// Files SQLite may keep beside the database; they travel with it into a backup, or a stale
// write-ahead log would be replayed into the fresh store.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

bool exists(const std::string& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// Move path (and its companions) to path.bak-N with the first free N; empty on failure.
std::string moveAside(const std::string& path, std::string& reason) {
    std::string backup;
    for (int n = 1;; ++n) {
        backup = path + ".bak-" + std::to_string(n);
        bool taken = exists(backup);
        for (const char* c : kCompanions) taken = taken || exists(backup + c);
        if (!taken) break;
    }
    std::error_code ec;
    fs::rename(path, backup, ec);
    if (ec) {
        reason = ec.message();
        return {};
    }
    for (const char* c : kCompanions) {
        if (!exists(path + c)) continue;
        fs::rename(path + c, backup + c, ec);
        if (ec) {
            reason = ec.message();
            return {};
        }
    }
    return backup;
}

}  // namespace

SqliteStore::SqliteStore(Key, std::string path, Log& log) : path_(std::move(path)), log_(&log) {}

SqliteStore::~SqliteStore() {
    commit();
    close();
}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& folder, Log& log, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder)) {
        error = "cannot create the data folder " + folder + " (" + (ec ? ec.message() : "not a folder") + ")";
        return nullptr;
    }
    auto store = std::make_unique<SqliteStore>(Key{}, (fs::path(folder) / kFileName).string(), log);
    std::string reason;
    Opened opened = store->openFile(reason);
    if (opened == Opened::Unreadable) {
        store->close();
        std::string why;
        std::string backup = moveAside(store->path_, why);
        if (backup.empty()) {
            error = "progress store " + store->path_ + " is unreadable (" + reason + ") and cannot be moved aside (" +
                    why + ")";
            return nullptr;
        }
        log.error("progress store " + store->path_ + " is unreadable (" + reason + "); kept as " + backup +
                  ", starting fresh");
        opened = store->openFile(reason);
    }
    if (opened != Opened::Ok) {
        error = "cannot open the progress store " + store->path_ + " (" + reason + ")";
        return nullptr;
    }
    return store;
}

SqliteStore::Opened SqliteStore::openFile(std::string& reason) {
    cache_.clear();
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = db_ ? lastError() : sqlite3_errstr(rc);
        return Opened::Unwritable;
    }
    if (sqlite3_db_readonly(db_, "main") == 1) {
        reason = "the file is read-only";
        return Opened::Unwritable;
    }
    // Another copy of the game may hold the file for a moment; wait a little rather than fail.
    sqlite3_busy_timeout(db_, 200);
    Opened loaded = load(reason);
    if (loaded != Opened::Ok) return loaded;
    return prepare(reason) ? Opened::Ok : Opened::Unwritable;
}

SqliteStore::Opened SqliteStore::load(std::string& reason) {
    auto fault = [&](int rc) {
        reason = lastError();
        // Only a file that is plainly not ours is moved aside; anything else (locks, I/O) stops the run
        // so that progress is never thrown away over a passing fault.
        return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_FORMAT ? Opened::Unreadable
                                                                                   : Opened::Unwritable;
    };
    sqlite3_stmt* st = nullptr;
    // Integrity first: a truncated or damaged file can look sound until a later page is read.
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fault(rc);
    rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        sqlite3_finalize(st);
        return fault(rc);
    }
    std::string verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (verdict != "ok") {
        // The check's report spans lines under a banner; the log wants one short line.
        constexpr std::string_view kBanner = "*** in database main ***";
        if (verdict.starts_with(kBanner)) verdict.erase(0, kBanner.size());
        for (char& ch : verdict)
            if (ch == '\n' || ch == '\r') ch = ' ';
        verdict.erase(0, verdict.find_first_not_of(' '));
        if (verdict.size() > 160) verdict = verdict.substr(0, 160) + "...";
        reason = "damaged: " + verdict;
        return Opened::Unreadable;
    }

    // Shape: an empty database becomes ours; any other must hold exactly our table.
    int tables = 0;
    bool ours = false;
    rc = sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_schema WHERE type = 'table'", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fault(rc);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++tables;
        ours = ours || std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "progress";
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fault(rc);
    if (tables == 0) return Opened::Ok;
    if (!ours) {
        reason = "no progress table";
        return Opened::Unreadable;
    }
    rc = sqlite3_prepare_v2(db_, "SELECT name, upper(type), pk FROM pragma_table_info('progress') ORDER BY cid",
                            -1, &st, nullptr);
    if (rc != SQLITE_OK) return fault(rc);
    std::string shape;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        shape += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        shape += ' ';
        shape += reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        shape += ' ';
        shape += std::to_string(sqlite3_column_int(st, 2));
        shape += ';';
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fault(rc);
    if (shape != "key TEXT 1;value INTEGER 0;") {
        reason = "the progress table has another shape";
        return Opened::Unreadable;
    }

    rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM progress", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fault(rc);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string key(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        sqlite3_int64 v = sqlite3_column_int64(st, 1);
        if (sqlite3_column_type(st, 0) != SQLITE_TEXT || sqlite3_column_type(st, 1) != SQLITE_INTEGER ||
            v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
            sqlite3_finalize(st);
            reason = "key \"" + key + "\" does not hold a 32-bit integer";
            return Opened::Unreadable;
        }
        cache_.emplace(std::move(key), static_cast<std::int32_t>(v));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fault(rc);
    return Opened::Ok;
}

bool SqliteStore::prepare(std::string& reason) {
    // A write-ahead log with NORMAL sync: a commit is one append, and a killed process loses at most
    // the transaction it was writing. Where the log cannot live, a rollback journal with FULL sync.
    sqlite3_stmt* st = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode = WAL", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    bool ok = mode == "wal" ? exec("PRAGMA synchronous = NORMAL")
                            : exec("PRAGMA journal_mode = DELETE") && exec("PRAGMA synchronous = FULL");
    // One real write proves the file and folder take changes before the game starts.
    ok = ok && exec("BEGIN IMMEDIATE") &&
         exec("CREATE TABLE IF NOT EXISTS progress (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
              "WITHOUT ROWID") &&
         exec("PRAGMA user_version = 1") && exec("COMMIT");
    ok = ok && sqlite3_prepare_v3(db_,
                                  "INSERT INTO progress (key, value) VALUES (?1, ?2) "
                                  "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                                  -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) == SQLITE_OK;
    if (!ok) reason = lastError();
    return ok;
}

void SqliteStore::close() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqliteStore::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::string SqliteStore::lastError() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

std::int32_t SqliteStore::read(std::string_view key) {
    auto it = cache_.find(key);
    return it == cache_.end() ? 0 : it->second;
}

void SqliteStore::write(std::string_view key, std::int32_t value) {
    auto it = cache_.find(key);
    if (it != cache_.end() && it->second == value) return;  // already cached (and queued or stored) as is
    if (it == cache_.end())
        cache_.emplace(std::string(key), value);
    else
        it->second = value;
    auto p = pending_.find(key);
    if (p == pending_.end())
        pending_.emplace(std::string(key), value);
    else
        p->second = value;
}

void SqliteStore::commit() {
    if (pending_.empty() || !upsert_) return;
    bool ok = exec("BEGIN IMMEDIATE");
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
        sqlite3_reset(upsert_);
        ok = sqlite3_bind_text(upsert_, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC) ==
                 SQLITE_OK &&
             sqlite3_bind_int(upsert_, 2, it->second) == SQLITE_OK && sqlite3_step(upsert_) == SQLITE_DONE;
    }
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    ok = ok && exec("COMMIT");
    if (ok) {
        pending_.clear();
        if (failing_) log_->info("progress store " + path_ + " is written again");
        failing_ = false;
        return;
    }
    std::string reason = lastError();
    if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    // The changes stay queued and the cache keeps them, so the game plays on and the next commit retries.
    if (!failing_) log_->error("progress store " + path_ + " could not be written (" + reason + "); retrying");
    failing_ = true;
}

}  // namespace sidearm
