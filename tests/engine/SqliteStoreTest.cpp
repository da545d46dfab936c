#include "engine/SqliteStore.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <thread>

#include "host/Log.hpp"

#include <sqlite3.h>

namespace sidearm {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards; the log's error lines are kept for checks.
class SqliteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() / ("sidearm-store-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        log_.addSink([this](LogLevel l, std::string_view t) {
            if (l == LogLevel::Error) errors_.emplace_back(t);
            if (l == LogLevel::Warning) warnings_.emplace_back(t);
        });
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::unique_ptr<SqliteStore> open() {
        std::string error;
        auto s = SqliteStore::open(dir_.string(), log_, error);
        EXPECT_TRUE(s) << error;
        return s;
    }
    std::string dbPath() const { return (dir_ / SqliteStore::kFileName).string(); }

    static std::string slurp(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void spit(const std::string& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }

    fs::path dir_;
    Log log_;
    std::vector<std::string> errors_;
    std::vector<std::string> warnings_;
};

// Runs SQL on a database file as another program would.
void sql(const std::string& path, const std::string& text) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "") << "\n" << text;
    sqlite3_free(message);
    sqlite3_close(db);
}

// One value of a database file, as text ("" when absent).
std::string sqlValue(const std::string& path, const std::string& query) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, query.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            if (auto* t = sqlite3_column_text(st, 0)) out = reinterpret_cast<const char*>(t);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

TEST_F(SqliteStoreTest, ValuesSurviveAReopenExactly) {
    const std::pair<std::string, std::int32_t> values[] = {
        {"cointp", 1250},
        {"Cointp", -7},  // keys are case-sensitive
        {"bwin", std::numeric_limits<std::int32_t>::max()},
        {"health", std::numeric_limits<std::int32_t>::min()},
        {"x'); DROP TABLE progress; --", 42},  // bound, never spliced
        {"ağaç \"ŞİĞ\"", 3},
        {std::string("nul\0inside", 10), 9},
        {"", 5},
    };
    {
        auto s = open();
        for (const auto& [k, v] : values) s->write(k, v);
        s->write("cointp", 1300);  // a later write replaces
        EXPECT_EQ(s->read("cointp"), 1300) << "a read after a write sees it before any commit";
        EXPECT_EQ(s->read("COINTP"), 0);
    }  // the destructor commits
    auto s = open();
    for (const auto& [k, v] : values) EXPECT_EQ(s->read(k), k == "cointp" ? 1300 : v) << k;
    EXPECT_EQ(s->read("absent"), 0);
    EXPECT_EQ(s->read(std::string("nul", 3)), 0);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(SqliteStoreTest, CommitWithoutChangesLeavesTheFileAlone) {
    auto s = open();
    s->write("cointp", 10);
    s->commit();
    const auto wal = dbPath() + "-wal";
    const auto before = fs::file_size(wal);
    for (int frame = 0; frame < 100; ++frame) {
        s->write("cointp", 10);  // the same value again: nothing new to write
        s->commit();
    }
    EXPECT_EQ(s->pendingCount(), 0u);
    EXPECT_EQ(fs::file_size(wal), before);
    s->write("cointp", 11);
    EXPECT_EQ(s->pendingCount(), 1u);
    s->commit();
    EXPECT_GT(fs::file_size(wal), before);
}

TEST_F(SqliteStoreTest, AKilledWriterLeavesTheLastCommittedState) {
    // The child writes ten keys per frame, all to the frame's number, and commits; a consistent
    // state after the kill has all ten equal.
    constexpr int kKeys = 10;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    { open(); }  // create the folder and file before the race starts
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        Log quiet;
        std::string error;
        auto s = SqliteStore::open(dir_.string(), quiet, error);
        if (!s) ::_exit(1);
        for (std::int32_t frame = 1;; ++frame) {
            for (int k = 0; k < kKeys; ++k) s->write("k" + std::to_string(k), frame);
            s->write("padding" + std::to_string(frame % 500), frame);  // let the file grow and checkpoint
            s->commit();
            if (frame == 50) (void)!::write(ready[1], "x", 1);
        }
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the child never committed";
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto s = open();
    ASSERT_TRUE(s);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    const auto first = s->read("k0");
    EXPECT_GE(first, 50);
    for (int k = 1; k < kKeys; ++k) EXPECT_EQ(s->read("k" + std::to_string(k)), first) << k;
}

// Builders of files that are not a readable store; each writes dbPath() from scratch.
struct BadFile {
    const char* name;
    void (*make)(SqliteStoreTest& t, const std::string& path);
};

class UnreadableStore : public SqliteStoreTest, public ::testing::WithParamInterface<BadFile> {
public:
    // A genuine store of many pages, closed cleanly, as the starting point for damage.
    void makeGood() {
        auto s = open();
        for (int i = 0; i < 2000; ++i) s->write("key-number-" + std::to_string(i), i);
    }
    using SqliteStoreTest::dbPath;
    using SqliteStoreTest::slurp;
    using SqliteStoreTest::spit;
};

void copyFixture(const char* name, const std::string& path) {
    fs::copy_file(fs::path(SIDEARM_FIXTURES_DIR) / "store" / name, path, fs::copy_options::overwrite_existing);
}

const BadFile kBadFiles[] = {
    {"Corrupt",
     [](SqliteStoreTest& t, const std::string& p) {
         static_cast<UnreadableStore&>(t).makeGood();
         std::string bytes = UnreadableStore::slurp(p);
         for (std::size_t i = 4096; i < 4096 * 3 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
         UnreadableStore::spit(p, bytes);
     }},
    {"Truncated",
     [](SqliteStoreTest& t, const std::string& p) {
         static_cast<UnreadableStore&>(t).makeGood();
         fs::resize_file(p, fs::file_size(p) / 2 + 123);
     }},
    {"Text", [](SqliteStoreTest&, const std::string& p) { UnreadableStore::spit(p, "cointp=100\nbwin=3\n"); }},
    // Readable databases that are not ours (tests/fixtures/store/README.md says how they were made).
    {"ForeignTables", [](SqliteStoreTest&, const std::string& p) { copyFixture("foreign-tables.db", p); }},
    {"OtherShape", [](SqliteStoreTest&, const std::string& p) { copyFixture("other-shape.db", p); }},
};

TEST_P(UnreadableStore, IsKeptAsABackupAndReplacedByAFreshStore) {
    fs::create_directories(dir_);
    GetParam().make(*this, dbPath());
    const std::string original = slurp(dbPath());
    errors_.clear();

    auto s = open();
    ASSERT_TRUE(s);
    const std::string backup = dbPath() + ".bak-1";
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].rfind("progress store " + dbPath() + " is unreadable (", 0), 0u) << errors_[0];
    EXPECT_NE(errors_[0].find("); kept as " + backup + ", starting fresh"), std::string::npos) << errors_[0];
    EXPECT_EQ(errors_[0].find('\n'), std::string::npos) << "one line: " << errors_[0];
    EXPECT_EQ(slurp(backup), original) << "the backup is the file as it was";
    EXPECT_EQ(s->read("cointp"), 0);
    EXPECT_EQ(s->read("key-number-7"), 0);

    // The fresh store works, and a second bad file does not overwrite the first backup.
    s->write("cointp", 5);
    s.reset();
    EXPECT_EQ(open()->read("cointp"), 5);
    spit(dbPath(), "garbage");
    open();
    EXPECT_EQ(slurp(backup), original);
    EXPECT_EQ(slurp(dbPath() + ".bak-2"), "garbage");
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableStore, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, AWriteAheadLogLeftBesideABadFileGoesWithTheBackup) {
    // The state a killed run leaves: the last changes still in progress.db-wal beside the file.
    // Copies of the files of an open store stand in for it.
    const fs::path live = dir_ / "live";
    std::string error;
    {
        auto s = SqliteStore::open(live.string(), log_, error);
        ASSERT_TRUE(s) << error;
        for (int i = 0; i < 2000; ++i) s->write("key-number-" + std::to_string(i), i);
    }
    {
        auto s = SqliteStore::open(live.string(), log_, error);
        ASSERT_TRUE(s) << error;
        s->write("cointp", 777);
        s->commit();
        fs::create_directories(dir_);
        fs::copy_file(live / SqliteStore::kFileName, dbPath());
        fs::copy_file(live / "progress.db-wal", dbPath() + "-wal");
    }
    std::string bytes = slurp(dbPath());
    for (std::size_t i = 4096; i < 4096 * 3; ++i) bytes[i] = static_cast<char>(0xA5);
    spit(dbPath(), bytes);
    errors_.clear();

    auto s = open();
    ASSERT_TRUE(s);
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_TRUE(fs::exists(dbPath() + ".bak-1-wal"));
    EXPECT_EQ(s->read("cointp"), 0) << "the old log was replayed into the fresh store";
    s->write("bwin", 2);
    s.reset();
    auto again = open();
    EXPECT_EQ(again->read("bwin"), 2);
    EXPECT_EQ(errors_.size(), 1u) << errors_.back();
}

TEST_F(SqliteStoreTest, AnEmptyOrZeroLengthFileIsAFreshStoreNotAFault) {
    fs::create_directories(dir_);
    spit(dbPath(), "");
    auto s = open();
    EXPECT_TRUE(errors_.empty());
    EXPECT_FALSE(fs::exists(dbPath() + ".bak-1"));
    EXPECT_EQ(s->read("cointp"), 0);
}

TEST_F(SqliteStoreTest, AnUnwritableFolderIsAnError) {
    // A folder that cannot exist: its parent is a plain file (holds even for a privileged user).
    fs::create_directories(dir_);
    spit((dir_ / "plain").string(), "x");
    std::string error;
    auto s = SqliteStore::open((dir_ / "plain" / "data").string(), log_, error);
    EXPECT_FALSE(s);
    EXPECT_NE(error.find((dir_ / "plain" / "data").string()), std::string::npos) << error;
}

// Files in the child may not grow past limitBytes, as on a nearly full disk: a write past it fails
// (the signal the kernel sends first is ignored, as the game handles it).
void limitFileSize(rlim_t limitBytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit r{};
    ::getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = limitBytes;  // the soft limit only, so the child can lift it again
    if (::setrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(90);
}

TEST_F(SqliteStoreTest, AWriteAheadLogThatCannotGrowIsFoldedInAndEveryCommitLands) {
    { open(); }
    // 64 KiB holds the small file but only some fifteen commits of the log before it is folded back.
    EXPECT_EXIT(
        {
            limitFileSize(64 << 10);
            Log quiet;
            int errors = 0;
            quiet.addSink([&](LogLevel l, std::string_view) { errors += l == LogLevel::Error; });
            std::string error;
            auto s = SqliteStore::open(dir_.string(), quiet, error);
            if (!s) ::_exit(91);
            for (std::int32_t frame = 1; frame <= 400; ++frame) {
                s->write("cointp", frame * 1000);
                s->commit();
                if (s->pendingCount() != 0) ::_exit(92);
            }
            ::_exit(errors == 0 ? 0 : 93);
        },
        ::testing::ExitedWithCode(0), "");
    auto s = open();
    EXPECT_EQ(s->read("cointp"), 400000) << "the last commit is held";
    EXPECT_TRUE(errors_.empty());
}

TEST_F(SqliteStoreTest, TheWriteAheadLogStaysSmallSoAFullDiskCannotStrandIt) {
    // On a nearly full disk a log that took the last free space could not even be folded back into a
    // file that must grow for it: the file gets its pages at open, and the log is folded in often.
    auto s = open();
    EXPECT_EQ(fs::file_size(dbPath() + "-wal"), 0u) << "folded in at open";
    std::uintmax_t largest = 0;
    for (std::int32_t frame = 1; frame <= 2000; ++frame) {
        s->write("cointp", frame * 1000);
        s->commit();
        largest = std::max(largest, fs::file_size(dbPath() + "-wal"));
    }
    EXPECT_LE(largest, 300u << 10) << "SQLite's default would let it reach some 4 MiB";
}

TEST_F(SqliteStoreTest, ACommitThatCannotLandKeepsItsChangesAndSaysOnceThenRecovers) {
    {
        auto s = open();
        s->write("bwin", 2);
    }
    // Not even an empty log may grow: every commit fails, until the child lifts the limit.
    EXPECT_EXIT(
        {
            std::vector<std::string> lines;
            Log log;
            log.addSink([&](LogLevel, std::string_view t) { lines.emplace_back(t); });
            std::string error;
            auto s = SqliteStore::open(dir_.string(), log, error);
            if (!s) ::_exit(91);
            limitFileSize(0);
            for (int i = 1; i <= 5; ++i) {
                s->write("cointp", i);
                s->commit();
            }
            s->write("bwin", 3);
            s->commit();
            if (s->pendingCount() != 2 || s->pendingSummary() != "\"cointp\" = 5, \"bwin\" = 3") ::_exit(92);
            if (lines.size() != 1 || lines[0].find("could not be written") == std::string::npos) ::_exit(93);
            limitFileSize(RLIM_INFINITY);
            s->commit();
            if (s->pendingCount() != 0 || lines.size() != 2 || lines[1].find("is written again") == std::string::npos)
                ::_exit(94);
            ::_exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    auto s = open();
    EXPECT_EQ(s->read("cointp"), 5);
    EXPECT_EQ(s->read("bwin"), 3);
}

TEST_F(SqliteStoreTest, ALinkLoopAsTheFolderIsAnErrorNotACrash) {
    fs::create_directories(dir_);
    fs::create_symlink("loop", dir_ / "loop");
    std::string error;
    auto s = SqliteStore::open((dir_ / "loop" / "data").string(), log_, error);
    EXPECT_FALSE(s);
    EXPECT_NE(error.find("cannot create the data folder"), std::string::npos) << error;
}

TEST_F(SqliteStoreTest, ABadRowCostsItsKeyAloneWithOneWarningAndABackup) {
    struct Case {
        const char* what;
        std::string row;    // the bad row's key and value, as SQL
        std::string shown;  // how the warning names the key and says what is wrong
    };
    const Case cases[] = {
        {"2^40", "'upgrade', 1099511627776", "key \"upgrade\" holds 1099511627776, beyond a 32-bit integer"},
        {"below the range", "'cointp2', -2147483649", "key \"cointp2\" holds -2147483649, beyond a 32-bit integer"},
        {"text", "'health', 'lots'", "key \"health\" holds text, not a 32-bit integer"},
        {"a decimal", "'rspeed', 1.5", "key \"rspeed\" holds the decimal number 1.5, not a 32-bit integer"},
        {"NULL", "'never used', NULL", "key \"never used\" holds NULL, not a 32-bit integer"},
        {"bytes", "'landmine', x'00ff'", "key \"landmine\" holds bytes, not a 32-bit integer"},
        {"a key of bytes", "x'41ff', 1", "key \"A\\xff\" is not text"},
        {"a NULL key", "NULL, 1", "key \"\" is NULL, not text"},
        {"a key that forges a line", "'x' || char(10) || 'error: forged', 'y'", "key \"x\\nerror: forged\" holds text"},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Another program's idea of the table, which lets any value in; the shape is ours.
        sql(dbPath(),
            "CREATE TABLE progress (key TEXT PRIMARY KEY, value INTEGER);"
            "INSERT INTO progress VALUES ('cointp', 4242), ('bwin', 6), ('ammocp', 3), (" +
                c.row + ");");
        warnings_.clear();
        errors_.clear();
        auto s = open();
        ASSERT_TRUE(s) << c.what;
        EXPECT_EQ(s->read("cointp"), 4242) << c.what;
        EXPECT_EQ(s->read("bwin"), 6) << c.what;
        EXPECT_EQ(s->read("ammocp"), 3) << c.what;
        EXPECT_TRUE(errors_.empty()) << c.what << ": " << errors_.front();
        ASSERT_EQ(warnings_.size(), 1u) << c.what;
        EXPECT_NE(warnings_[0].find(c.shown), std::string::npos) << c.what << ": " << warnings_[0];
        EXPECT_NE(warnings_[0].find("kept as " + dbPath() + ".bak-1"), std::string::npos) << warnings_[0];
        EXPECT_EQ(warnings_[0].find('\n'), std::string::npos) << warnings_[0];
        // The backup holds every row as it was; the store holds the good ones, and the bad key is free again.
        EXPECT_EQ(sqlValue(dbPath() + ".bak-1", "SELECT count(*) FROM progress"), "4") << c.what;
        EXPECT_EQ(sqlValue(dbPath(), "SELECT count(*) FROM progress"), "3") << c.what;
        s->write("upgrade", 2);
        s.reset();
        warnings_.clear();
        auto again = open();
        EXPECT_TRUE(warnings_.empty()) << c.what << ": " << warnings_.front();
        EXPECT_EQ(again->read("upgrade"), 2) << c.what;
        EXPECT_EQ(again->read("cointp"), 4242) << c.what;
    }
}

TEST_F(SqliteStoreTest, ManyBadRowsAreSaidInAFewLines) {
    fs::create_directories(dir_);
    std::string rows = "('cointp', 5)";
    for (int i = 0; i < 50; ++i) rows += ", ('bad" + std::to_string(i) + "', 'x')";
    sql(dbPath(), "CREATE TABLE progress (key TEXT PRIMARY KEY, value INTEGER); INSERT INTO progress VALUES " + rows + ";");
    auto s = open();
    EXPECT_EQ(s->read("cointp"), 5);
    ASSERT_EQ(warnings_.size(), 11u);
    EXPECT_NE(warnings_.back().find("40 more bad keys set aside"), std::string::npos) << warnings_.back();
}

TEST_F(SqliteStoreTest, AStoreDeletedOrReplacedWhileOpenGetsTheGamesValuesInAFreshFile) {
    struct Case {
        const char* what;
        void (*act)(const fs::path& dir, const std::string& db);
        bool replaced;
    };
    const Case cases[] = {
        {"deleted", [](const fs::path&, const std::string& db) { fs::remove(db); }, false},
        {"deleted with its log",
         [](const fs::path&, const std::string& db) {
             fs::remove(db);
             fs::remove(db + "-wal");
             fs::remove(db + "-shm");
         },
         false},
        {"its folder deleted", [](const fs::path& dir, const std::string&) { fs::remove_all(dir); }, false},
        {"replaced by another store",
         [](const fs::path& dir, const std::string& db) {
             const std::string other = (dir / "other.db").string();
             sql(other,
                 "CREATE TABLE progress (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
                 "INSERT INTO progress VALUES ('theirs', 7), ('cointp', 1);");
             fs::rename(other, db);
         },
         true},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        warnings_.clear();
        errors_.clear();
        {
            auto s = open();
            s->write("cointp", 100);
            s->write("bwin", 6);
            s->commit();
            c.act(dir_, dbPath());
            s->write("cointp", 200);
            s->commit();
            s->write("cointp", 300);  // later commits go to the new file, and say nothing more
            s->commit();
            ASSERT_EQ(warnings_.size(), 1u) << c.what;
            EXPECT_NE(warnings_[0].find(c.replaced ? "was replaced by another file while the game ran; that file is kept as " +
                                                         dbPath() + ".bak-1"
                                                   : "was deleted while the game ran"),
                      std::string::npos)
                << c.what << ": " << warnings_[0];
            EXPECT_TRUE(errors_.empty()) << c.what << ": " << errors_.front();
        }
        auto s = open();
        EXPECT_EQ(s->read("cointp"), 300) << c.what;
        EXPECT_EQ(s->read("bwin"), 6) << c.what << ": a value committed before the loss is written again";
        s.reset();
        // Lost after the last change: the store's close still writes the game's values.
        warnings_.clear();
        s = open();
        c.act(dir_, dbPath());
        s.reset();
        EXPECT_EQ(warnings_.size(), 1u) << c.what;
        s = open();
        EXPECT_EQ(s->read("cointp"), 300) << c.what;
        EXPECT_EQ(s->read("bwin"), 6) << c.what << ": a value committed before the loss is written again";
        EXPECT_EQ(s->read("theirs"), 0) << c.what;
        if (c.replaced) {
            EXPECT_EQ(sqlValue(dbPath() + ".bak-1", "SELECT value FROM progress WHERE key = 'theirs'"), "7");
        }
        EXPECT_EQ(warnings_.size(), 1u) << c.what;
    }
}

TEST_F(SqliteStoreTest, AFileWithBadRowsThatTheFuzzerMadeStillTakesCommits) {
    // Its bad rows once left the store unable to commit (tests/fixtures/store/README.md).
    fs::create_directories(dir_);
    copyFixture("two-bad-rows.db", dbPath());
    auto s = open();
    EXPECT_EQ(warnings_.size(), 2u);
    s->write("cointp", s->read("cointp") + 1);
    s->write("bwin", s->read("bwin"));
    s->commit();
    EXPECT_EQ(s->pendingCount(), 0u);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    s.reset();
    EXPECT_EQ(open()->read("cointp"), 1);
}

TEST_F(SqliteStoreTest, MissingFoldersAreCreated) {
    std::string error;
    auto s = SqliteStore::open((dir_ / "a" / "b").string(), log_, error);
    ASSERT_TRUE(s) << error;
    EXPECT_TRUE(fs::exists(dir_ / "a" / "b" / SqliteStore::kFileName));
}

}  // namespace
}  // namespace sidearm
