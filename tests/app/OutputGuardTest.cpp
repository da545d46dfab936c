// No spelling of an output path, and no link, reaches the store, its companions, an input or the content.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

namespace sidearm {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, with no error.
std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every file below a folder with its bytes, to show that a refused run changed nothing.
std::map<std::string, std::string> filesBelow(const fs::path& dir) {
    // Folders reached through a symlink are not entered, and a link to a file is listed under its
    // target's path. A hard link gets an entry of its own. Empty folders leave no trace here, so a
    // test that cares about them must look for itself.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = bytesOf(e.path());
    return out;
}

class OutputGuardRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel test programs apart, and the counter keeps apart the tests
        // within one.
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() / ("sidearm-guard-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // A copy of the content, so a fault here cannot reach the real one.
        fs::copy(fs::canonical(fs::path(SIDEARM_BINARY).parent_path() / "content"), dir_ / "content",
                 fs::copy_options::recursive);
        // A store the game made, with the write-ahead log and index it keeps beside it while it runs.
        ASSERT_EQ(run("--headless --frames 2 --scene-file " + fixture() + " --data-dir " + (dir_ / "D").string()), 0) << err();
        // From here on relative paths, in the tests and in the game they start, mean this folder.
        fs::current_path(dir_);
        // Opening the streams creates empty files, which gives the links in the cases something to
        // point at. The run above must come first, because it makes the folder D and a stream
        // would not.
        std::ofstream("D/progress.db-wal");
        std::ofstream("D/progress.db-shm");
    }
    void TearDown() override {
        // Step out first, or the process would be left in a deleted folder and later relative
        // paths would fail.
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(dir_);
        fs::remove(errFile());
    }
    // Returns the game's exit code, or -1 when it did not exit normally, such as on a signal. The
    // shell splits args into words, so one string can carry several options. Each call starts the
    // error file afresh, so err() speaks for the latest run only.
    int run(const std::string& args) {
        const std::string cmd = "'" + std::string(SIDEARM_BINARY) + "' --content '" + (dir_ / "content").string() + "' " + args +
                                " >/dev/null 2>'" + errFile() + "'";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Kept beside the work folder, not in it, or the error text of a refused run would itself show
    // up as a changed file.
    std::string errFile() const { return dir_.string() + "-stderr.txt"; }
    std::string err() const { return bytesOf(errFile()); }
    static std::string fixture() { return std::string(SIDEARM_FIXTURES_DIR) + "/app/falling.json"; }

    fs::path dir_;
};

TEST_F(OutputGuardRun, EverySpellingAndLinkOfAnOwnedFileIsRefusedBeforeTheRun) {
    // Links made by one case stay for the later ones, so each needs a new name: creating a link
    // over an existing one throws.
    struct Case {
        const char* what;
        std::function<void()> make;  // the links the case needs, made in the work folder
        std::string args;            // the outputs and folders, relative to the work folder
        std::string mentions;
    };
    const std::string store = "would overwrite the progress store";
    const std::string content = "would overwrite a file of the content folder";
    // A symlink as the output itself is refused for being a link, wherever it points. A hard link
    // has no such mark and must be recognised as the same file, while a linked folder or .. must
    // be resolved first. Files not made yet have no identity to compare, so nd//progress.db has to
    // be matched by its path.
    const Case cases[] = {
        {"a symlink to the write-ahead log", [] { fs::create_symlink("D/progress.db-wal", "shot"); }, "--screenshot shot",
         "is a symbolic link"},
        {"a symlink to the store", [] { fs::create_symlink("D/progress.db", "d.json"); }, "--dump d.json", "is a symbolic link"},
        {"a dangling symlink to a store not made yet", [] { fs::create_symlink("E/progress.db", "r.json"); },
         "--data-dir E --record r.json", "is a symbolic link"},
        {"a hard link to the store", [] { fs::create_hard_link("D/progress.db", "h.db"); }, "--dump h.db", store},
        {"a hard link to the write-ahead log", [] { fs::create_hard_link("D/progress.db-wal", "h.wal"); }, "--record h.wal",
         store},
        {"a hard link to the shared-memory index", [] { fs::create_hard_link("D/progress.db-shm", "h.shm"); },
         "--screenshot h.shm", store},
        {"the store through a linked folder", [] { fs::create_directory_symlink("D", "L"); }, "--dump L/progress.db", store},
        {"the store through ..", [] {}, "--dump D/../D//progress.db-shm", store},
        {"a backup not made yet", [] {}, "--record D/progress.db.bak-7", store},
        {"a data folder not made yet", [] {}, "--data-dir nd/ --dump nd//progress.db", store},
        {"a data folder not made yet, its log", [] {}, "--data-dir nd --screenshot ./nd/progress.db-wal", store},
        {"a hard link to a scene", [] { fs::create_hard_link("content/scenes/b1.json", "h.json"); }, "--dump h.json", content},
        {"a hard link to a sheet", [] { fs::create_hard_link("content/art/crate.json", "a.json"); }, "--record a.json", content},
        {"a hard link to the layers", [] { fs::create_hard_link("content/layers.json", "l.json"); }, "--screenshot l.json",
         content},
        {"a new file in the content", [] {}, "--dump content/templates/New.json", content},
        {"the content through a linked folder", [] { fs::create_directory_symlink("content/scenes", "S"); }, "--dump S/x.json",
         content},
        {"a hard link to the input", [] { fs::create_hard_link(fixture(), "in.json"); }, "--dump in.json",
         "would overwrite the file of --scene-file"},
        {"two outputs, one file", [] { std::ofstream("o.json") << "{}"; }, "--dump o.json --screenshot ./o.json",
         "is also the file of --dump"},
        {"two outputs, one hard-linked file",
         [] {
             std::ofstream("p.json") << "{}";
             // The two names differ even when resolved, so only the identity of the file on disk
             // shows that they are one.
             fs::create_hard_link("p.json", "q.json");
         },
         "--dump p.json --record q.json", "is also the file of --dump"},
    };
    for (const Case& c : cases) {
        c.make();
        // Taken after make, so the case's own links and files don't count as changes by the game.
        const auto before = filesBelow(dir_);
        // The case's arguments come last, so a --data-dir among them replaces D, as with E and nd.
        const std::string args = "--headless --frames 1 --scene-file " + fixture() + " --data-dir D " + c.args;
        EXPECT_EQ(run(args), 2) << c.what << "\n" << err();
        const std::string e = err();
        EXPECT_NE(e.find(c.mentions), std::string::npos) << c.what << "\n" << e;
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << c.what << ": one error line\n" << e;
        // Comparing inside EXPECT_TRUE keeps a failure from printing the bytes of every file.
        EXPECT_TRUE(filesBelow(dir_) == before) << c.what << ": a refused run changes no file";
        EXPECT_FALSE(fs::exists("nd") || fs::exists("E")) << c.what << ": nor makes a data folder";
    }
    // The store is still the game's, and whole.
    ASSERT_EQ(run("--headless --frames 1 --scene-file " + fixture() + " --data-dir D"), 0) << err();
    EXPECT_EQ(err().find("error"), std::string::npos) << err();
}

TEST_F(OutputGuardRun, OutputsBesideTheStoreAndTheContentAreWritten) {
    fs::create_directories("out");
    // Writing over the start alone would leave a tail of x and the old size of 100000, which the
    // checks on the last byte and the size would catch.
    std::ofstream("out/old.json") << std::string(100000, 'x');  // an older, longer file: replaced whole
    ASSERT_EQ(run("--headless --frames 1 --scene-file " + fixture() +
                  " --data-dir D --dump out/old.json --record D/progress.json --screenshot out/shot.png"),
              0)
        << err();
    EXPECT_EQ(bytesOf("out/old.json").front(), '{');
    EXPECT_EQ(bytesOf("out/old.json").back(), '\n');
    EXPECT_LT(fs::file_size("out/old.json"), 100000u);
    EXPECT_TRUE(fs::exists("D/progress.json")) << "a name that only starts like the store's is the user's";
    EXPECT_TRUE(fs::exists("out/shot.png"));
}

}  // namespace
}  // namespace sidearm
