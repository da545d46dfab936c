// An output write keeps to the owned set once the file is open: a link made after the run's check
// cannot turn the write onto the store or the content.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/OutputFile.hpp"
#include "engine/OwnedFiles.hpp"

namespace sidearm {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact. A file that cannot be opened reads as empty, so a store that
// had vanished would fail the comparison with "store" too.
std::string contentsOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each test gets a fresh tree with a store in data, a scene in content and an empty out folder.
// The guard is set through a static call and so outlasts a single test; TearDown clears it before
// owned_ is destroyed, or later writes would consult a dead object.
class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("sidearm-output-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        fs::create_directories(dir_ / "content" / "scenes");
        fs::create_directories(dir_ / "out");
        std::ofstream(dir_ / "data" / "progress.db") << "store";
        std::ofstream(dir_ / "content" / "scenes" / "b1.json") << "scene";
        // Registering this one name also covers the files the store keeps beside it: the cases
        // below expect progress.db-journal and progress.db-wal to be refused as the store's.
        owned_.addNames((dir_ / "data").string(), "progress.db", "the store");
        owned_.addFolder((dir_ / "content").string(), "the content");
        OutputFile::guard(&owned_);
    }
    void TearDown() override {
        OutputFile::guard(nullptr);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    OwnedFiles owned_;
};

// Each case first confirms that the path belongs to nobody, then changes what it leads to, and
// only then writes. The write must fail for the expected reason and leave every owned file as it
// was.
TEST_F(OutputFileTest, ALinkMadeAfterTheCheckCannotRedirectTheWrite) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& out)> link;  // turns the checked output path into a way to an owned file
        std::string mentions;
    };
    const fs::path store = dir_ / "data" / "progress.db", scene = dir_ / "content" / "scenes" / "b1.json";
    const Case cases[] = {
        {"a symlink to the store", [&](const fs::path& p) { fs::create_symlink(store, p); }, "is a symbolic link"},
        {"a hard link to the store", [&](const fs::path& p) { fs::create_hard_link(store, p); }, "would overwrite the store"},
        {"a hard link to a scene", [&](const fs::path& p) { fs::create_hard_link(scene, p); }, "would overwrite the content"},
        {"a hard link to a log the store made since the check",
         [&](const fs::path& p) {
             // This file did not exist when the store's names were registered, so it has to be
             // recognised at the time of the write.
             std::ofstream(dir_ / "data" / "progress.db-journal") << "journal";
             fs::create_hard_link(dir_ / "data" / "progress.db-journal", p);
         },
         "would overwrite the store"},
        {"its folder swapped for a link to the data folder",
         [&](const fs::path& p) {
             // Once the folder is swapped, the unchanged output path leads to
             // data/progress.db-wal, which does not exist yet. A refusal that came after creating
             // it would still leave a stray file beside the store, hence the existence check
             // further down.
             fs::remove_all(p.parent_path());
             fs::create_directory_symlink(dir_ / "data", p.parent_path());
         },
         "would overwrite the store"},
        {"its folder swapped for a link into the content",
         [&](const fs::path& p) {
             fs::remove_all(p.parent_path());
             fs::create_directory_symlink(dir_ / "content" / "scenes", p.parent_path());
         },
         "would overwrite the content"},
    };
    for (const Case& c : cases) {
        const fs::path out = dir_ / "out" / "progress.db-wal";  // a name that is the store's in the data folder
        // The same file name is free here because ownership of the store's names is tied to the
        // data folder.
        ASSERT_EQ(owned_.ownerOf(out.string()), "") << c.what << ": the path was the user's when checked";
        c.link(out);
        std::string error;
        EXPECT_FALSE(OutputFile::write(out.string(), "overwritten", error)) << c.what;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(contentsOf(store), "store") << c.what;
        EXPECT_EQ(contentsOf(scene), "scene") << c.what;
        EXPECT_FALSE(fs::exists(dir_ / "data" / "progress.db-wal")) << c.what << ": no file made where the store keeps its own";
        // The journal is made by the fourth case and stays for the later ones, so it is checked
        // only once it exists.
        if (fs::exists(dir_ / "data" / "progress.db-journal")) {
            EXPECT_EQ(contentsOf(dir_ / "data" / "progress.db-journal"), "journal") << c.what;
        }
        // In the swapped cases out is itself a link. remove_all deletes the link without following
        // it, so the store and the scenes survive for the next case.
        fs::remove_all(dir_ / "out");
        fs::create_directories(dir_ / "out");
    }
}

TEST_F(OutputFileTest, AnOutputOfItsOwnIsReplacedWholeAndADeviceTakesTheBytes) {
    const fs::path out = dir_ / "out" / "dump.json";
    // The old content is much longer than the new, so a write that did not cut the file would
    // leave a tail of x's.
    std::ofstream(out) << std::string(1000, 'x');
    std::string error;
    ASSERT_TRUE(OutputFile::write(out.string(), "{}\n", error)) << error;
    EXPECT_EQ(contentsOf(out), "{}\n");
    EXPECT_TRUE(OutputFile::write("/dev/null", "bytes", error)) << error;
    // /dev/full opens normally and fails when bytes are written, which shows that a failed write
    // is reported and not just a failed open.
    EXPECT_FALSE(OutputFile::write("/dev/full", "bytes", error));
    EXPECT_EQ(error, "No space left on device");
    EXPECT_FALSE(OutputFile::write((dir_ / "out").string(), "bytes", error));
}

}  // namespace
}  // namespace sidearm
