#include "engine/SqliteStore.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/OwnedFiles.hpp"
#include "host/Log.hpp"

namespace sidearm {

namespace fs = std::filesystem;

namespace {

// Files SQLite may keep beside the database; they travel with it into a backup, or a stale
// write-ahead log would be replayed into the fresh store.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Pages the write-ahead log may hold before it is folded into the file (about 256 KiB).
[[maybe_unused]] constexpr int kLogPages = 64;  // unused in a browser, which keeps no log

// Rows per batched statement; a commit of many changes runs one statement per batch.
constexpr std::size_t kBatch = 64;

std::string upsertSql(std::size_t rows) {
    std::string sql = "INSERT INTO progress (key, value) VALUES (?, ?)";
    for (std::size_t i = 1; i < rows; ++i) sql += ", (?, ?)";
    return sql + " ON CONFLICT (key) DO UPDATE SET value = excluded.value";
}

bool exists(const std::string& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// path.bak-N with the first N free of a file and its companions.
std::string freeBackup(const std::string& path) {
    for (int n = 1;; ++n) {
        std::string backup = path + ".bak-" + std::to_string(n);
        bool taken = exists(backup);
        for (const char* c : kCompanions) taken = taken || exists(backup + c);
        if (!taken) return backup;
    }
}

// Move path (and its companions) to path.bak-N with the first free N; empty on failure.
std::string moveAside(const std::string& path, std::string& reason) {
    const std::string backup = freeBackup(path);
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

// The store holds a few hundred bytes of progress: SQLite's up-front page cache of each connection (a
// block of some 87 KB, every page of it touched to link its free list) was a tenth of the headless
// game's memory. Pages are taken one at a time instead, as they are read. Settable only before SQLite's
// first use; a refusal leaves the default, which is only larger.
void configureOnce() {
    static const bool done = [] {
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        return true;
    }();
    (void)done;
}

}  // namespace

SqliteStore::SqliteStore(Key, std::string path, Log& log) : path_(std::move(path)), log_(&log) {}

SqliteStore::~SqliteStore() {
    // The last word: a file lost since the last change still gets the game's values.
    if (upsert_) recoverLostFile();
    commit();
    close();
}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& folder, Log& log, std::string& error) {
    configureOnce();
    std::error_code ec, statEc;
    fs::create_directories(folder, ec);
    // Every file-system question takes an error code: a link loop or a lost permission is a fault to
    // report, not an exception.
    if (!fs::is_directory(folder, statEc)) {
        const std::error_code& why = ec ? ec : statEc;
        error = "cannot create the data folder " + folder + " (" + (why ? why.message() : "not a folder") + ")";
        return nullptr;
    }
    auto store = std::make_unique<SqliteStore>(Key{}, (fs::path(folder) / kFileName).string(), log);
    std::string reason;
    Opened opened = store->openFile(reason);
    if (opened == Opened::Unreadable) {
        // Closing would fold a write-ahead log into the bad file; keep both exactly as found.
        sqlite3_db_config(store->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        store->close();
        std::string why;
        std::string backup = moveAside(store->path_, why);
        if (backup.empty()) {
            error = "progress store " + store->path_ + " is unreadable (" + reason + ") and cannot be moved aside (" + why + ")";
            return nullptr;
        }
        log.error("progress store " + store->path_ + " is unreadable (" + reason + "); kept as " + backup + ", starting fresh");
        opened = store->openFile(reason);
    }
    if (opened != Opened::Ok) {
        error = "cannot open the progress store " + store->path_ + " (" + reason + ")";
        return nullptr;
    }
    if (!store->badRows_.empty()) store->setAsideBadRows(log);
    return store;
}

void SqliteStore::setAsideBadRows(Log& log) {
    // A copy of the file as it was, its write-ahead log folded in first, before a row of it is changed.
    const std::string backup = freeBackup(path_);
    std::error_code ec;
    const bool copied = run("PRAGMA wal_checkpoint(TRUNCATE)") && fs::copy_file(path_, backup, ec) && !ec;
    const std::string why = copied ? std::string() : ec ? ec.message() : lastError();
    // Without a copy the rows stay in the file untouched; the game reads those keys as 0 all the same.
    const bool removed = copied && exec(
                                       "DELETE FROM progress WHERE typeof(key) <> 'text' OR typeof(value) <> 'integer' "
                                       "OR value NOT BETWEEN -2147483648 AND 2147483647");
    const std::string fate = removed ? "set aside; the file as it was is kept as " + backup
                                     : "left out (" + (copied ? lastError() : "no copy of the file could be made: " + why) + ")";
    constexpr std::size_t kMostLines = 10;
    for (std::size_t i = 0; i < badRows_.size() && i < kMostLines; ++i)
        log.warning("progress store " + path_ + ": key " + Log::quoted(badRows_[i].key, 60) + " " + badRows_[i].why + "; " +
                    fate);
    if (badRows_.size() > kMostLines)
        log.warning("progress store " + path_ + ": " + std::to_string(badRows_.size() - kMostLines) + " more bad keys " +
                    (removed ? "set aside" : "left out") + " likewise");
    badRows_.clear();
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
    if (!prepare(reason)) return Opened::Unwritable;
    // What the files are now, so a file deleted or put in their place while the game runs is noticed.
    ownFiles_.clear();
    fileId_ = OwnedFiles::idOf(path_);
    for (const char* c : kCompanions)
        if (auto id = OwnedFiles::idOf(path_ + c)) ownFiles_.push_back(*id);
    return Opened::Ok;
}

SqliteStore::Opened SqliteStore::load(std::string& reason) {
    auto fault = [&](int rc) {
        reason = lastError();
        // Only a file that is plainly not ours is moved aside; anything else (locks, I/O) stops the run
        // so that progress is never thrown away over a passing fault.
        return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_FORMAT ? Opened::Unreadable : Opened::Unwritable;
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
    rc =
        sqlite3_prepare_v2(db_, "SELECT name, upper(type), pk FROM pragma_table_info('progress') ORDER BY cid", -1, &st, nullptr);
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
    badRows_.clear();
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // Types first: reading a value may convert it. A text key comes as UTF-8 whatever the file's
        // encoding; any other key as its bytes.
        const int keyType = sqlite3_column_type(st, 0), valueType = sqlite3_column_type(st, 1);
        const auto* bytes = keyType == SQLITE_TEXT ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                                                   : static_cast<const char*>(sqlite3_column_blob(st, 0));
        std::string key(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        const sqlite3_int64 v = sqlite3_column_int64(st, 1);
        // A bad row costs its own key, never the save: it is set aside after the file is backed up.
        constexpr const char* kNot = ", not a 32-bit integer";
        std::string why = keyType == SQLITE_NULL     ? std::string("is NULL, not text")
                          : keyType != SQLITE_TEXT   ? std::string("is not text")
                          : valueType == SQLITE_NULL ? std::string("holds NULL") + kNot
                          : valueType == SQLITE_FLOAT
                              ? "holds the decimal number " +
                                    Log::printable(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), 40) + kNot
                          : valueType == SQLITE_TEXT ? std::string("holds text") + kNot
                          : valueType == SQLITE_BLOB ? std::string("holds bytes") + kNot
                          : v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()
                              ? "holds " + std::to_string(v) + ", beyond a 32-bit integer"
                              : std::string();
        if (!why.empty()) {
            badRows_.push_back({std::move(key), std::move(why)});
            continue;
        }
        cache_.emplace(std::move(key), Entry{static_cast<std::int32_t>(v), false});
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return fault(rc);
    return Opened::Ok;
}

bool SqliteStore::prepare(std::string& reason) {
#ifdef __EMSCRIPTEN__
    // In a browser the file lives in memory and is copied to IndexedDB whole between frames, never in the
    // middle of a transaction: the rollback journal is kept in memory (no second file to copy, no log to
    // fold in) and syncing is left to that copy.
    const std::string mode = "memory";
    bool ok = exec("PRAGMA journal_mode = MEMORY") && exec("PRAGMA synchronous = OFF");
#else
    // A write-ahead log with NORMAL sync: a commit is one append, and a killed process loses at most
    // the transaction it was writing. Where the log cannot live, a rollback journal with FULL sync.
    sqlite3_stmt* st = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode = WAL", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    // The log is folded into the file every kLogPages pages, so it never holds more than that: on a
    // nearly full disk a log that grew to SQLite's default of a thousand pages could take the last
    // free space, and then even folding it in (which may grow the file) fails.
    bool ok = mode == "wal" ? exec("PRAGMA synchronous = NORMAL") &&
                                  exec(("PRAGMA wal_autocheckpoint = " + std::to_string(kLogPages)).c_str()) &&
                                  exec(("PRAGMA journal_size_limit = " + std::to_string(kLogPages * 4096)).c_str())
                            : exec("PRAGMA journal_mode = DELETE") && exec("PRAGMA synchronous = FULL");
#endif
    // One real write proves the file and folder take changes before the game starts.
    // Its BEGIN and COMMIT are the commits' own, kept for them.
    ok = ok && run("BEGIN IMMEDIATE") &&
         exec(
             "CREATE TABLE IF NOT EXISTS progress (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
             "WITHOUT ROWID") &&
         exec("PRAGMA user_version = 1") && run("COMMIT");
    // The file gets every page it needs now, while there is room: later folds only overwrite pages.
    if (ok && mode == "wal") run("PRAGMA wal_checkpoint(TRUNCATE)");
    // The one-row statement proves the table takes ours; the batch waits for a commit of that many.
    upsert_ = ok ? cached(upsertSql(1)) : nullptr;
    ok = ok && upsert_;
    if (!ok) reason = lastError();
    return ok;
}

void SqliteStore::close() {
    for (const Cached& c : statements_) sqlite3_finalize(c.statement);
    statements_.clear();
    upsert_ = upsertBatch_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqliteStore::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

sqlite3_stmt* SqliteStore::cached(std::string_view sql) {
    for (const Cached& c : statements_)
        if (c.sql == sql) return c.statement;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;  // not kept: the next use tries again
    }
    statements_.push_back({std::string(sql), st});
    return st;
}

bool SqliteStore::run(std::string_view sql) {
    sqlite3_stmt* st = cached(sql);
    if (!st) return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    sqlite3_reset(st);
    return rc == SQLITE_DONE;
}

std::string SqliteStore::lastError() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

std::int32_t SqliteStore::read(std::string_view key) {
    auto it = cache_.find(key);
    return it == cache_.end() ? 0 : it->second.value;
}

void SqliteStore::write(std::string_view key, std::int32_t value) {
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        it = cache_.emplace(std::string(key), Entry{value, false}).first;
    } else if (it->second.value == value) {
        return;  // cached as is, and already stored or queued
    } else {
        it->second.value = value;
    }
    if (!it->second.dirty) {
        it->second.dirty = true;
        dirty_.push_back(&*it);  // map nodes stay put when the table grows
    }
}

bool SqliteStore::upsertRange(std::size_t from, std::size_t count, sqlite3_stmt* st) {
    sqlite3_reset(st);
    bool ok = true;
    for (std::size_t i = 0; ok && i < count; ++i) {
        const auto& [key, entry] = *dirty_[from + i];
        const int col = static_cast<int>(2 * i + 1);
        ok = sqlite3_bind_text(st, col, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) == SQLITE_OK &&
             sqlite3_bind_int(st, col + 1, entry.value) == SQLITE_OK;
    }
    ok = ok && sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
    return ok;
}

bool SqliteStore::tryCommit() {
    bool ok = run("BEGIN IMMEDIATE");
    std::size_t done = 0;
    if (ok && dirty_.size() >= kBatch && !upsertBatch_) ok = (upsertBatch_ = cached(upsertSql(kBatch))) != nullptr;
    for (; ok && dirty_.size() - done >= kBatch; done += kBatch) ok = upsertRange(done, kBatch, upsertBatch_);
    for (; ok && done < dirty_.size(); ++done) ok = upsertRange(done, 1, upsert_);
    ok = ok && run("COMMIT");
    if (!ok && !sqlite3_get_autocommit(db_)) run("ROLLBACK");
    return ok;
}

void SqliteStore::recoverLostFile() {
    const auto now = OwnedFiles::idOf(path_);
    if (!fileId_ || now == fileId_) return;
    const bool gone = !now;
    // Our connection goes without folding its log into a file that is no longer ours, and without taking
    // away a log that may be the new file's; our own log and index are then removed by what they are.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    close();
    std::error_code ec;
    for (const char* c : kCompanions)
        if (auto id = OwnedFiles::idOf(path_ + c); id && std::find(ownFiles_.begin(), ownFiles_.end(), *id) != ownFiles_.end())
            fs::remove(path_ + c, ec);
    std::string backup, why;
    if (!gone) backup = moveAside(path_, why);
    fs::create_directories(fs::path(path_).parent_path(), ec);  // the whole folder may have gone
    Cache values = std::move(cache_);
    std::string reason = why;
    const bool reopened = (gone || !backup.empty()) && openFile(reason) == Opened::Ok;
    badRows_.clear();
    // The game's values win over anything found, and all of them go to the new file at this commit.
    for (auto& [key, entry] : values) cache_[key] = Entry{entry.value, false};
    dirty_.clear();
    for (auto& kv : cache_) {
        kv.second.dirty = true;
        dirty_.push_back(&kv);
    }
    const std::string head = "progress store " + path_ +
                             (gone ? " was deleted while the game ran; " : " was replaced by another file while the game ran; ");
    if (!reopened) {
        log_->error(head + "no fresh store can be made there (" + reason + "); the game's values are not saved");
        return;
    }
    log_->warning(head + (gone ? "" : "that file is kept as " + backup + ", and ") +
                  "the game's values are written to a fresh store there");
}

void SqliteStore::commit() {
    // Only a commit with something to write asks after the file: an idle frame costs no system call.
    if (dirty_.empty() || !upsert_) return;
    recoverLostFile();
    if (!upsert_) return;
    bool ok = tryCommit();
    std::string reason;
    if (!ok) {
        reason = lastError();
        // On a full disk the write-ahead log cannot grow, and it is only folded back into the
        // database after a commit that worked, so every later commit would fail too. Fold it in
        // now and cut it to nothing: that frees its space for the retry.
        run("PRAGMA wal_checkpoint(TRUNCATE)");
        ok = tryCommit();
    }
    if (ok) {
        for (auto* e : dirty_) e->second.dirty = false;
        dirty_.clear();
        if (failing_) log_->info("progress store " + path_ + " is written again");
        failing_ = false;
        return;
    }
    // The changes stay queued and the cache keeps them, so the game plays on and the next commit retries.
    if (!failing_) log_->error("progress store " + path_ + " could not be written (" + reason + "); retrying");
    failing_ = true;
}

std::string SqliteStore::pendingSummary(std::size_t most) const {
    std::string out;
    for (std::size_t i = 0; i < dirty_.size() && i < most; ++i)
        out += (i ? ", " : "") + Log::quoted(dirty_[i]->first) + " = " + std::to_string(dirty_[i]->second.value);
    if (dirty_.size() > most) out += " and " + std::to_string(dirty_.size() - most) + " more";
    return out;
}

}  // namespace sidearm
