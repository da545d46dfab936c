// What the loader reads and how much: only regular files, only inside the content tree, and no file
// or scene so large that memory runs out before the error line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "engine/ComponentRegistry.hpp"
#include "engine/JsonDoc.hpp"
#include "engine/LoaderProbes.hpp"
#include "engine/SceneLoader.hpp"

namespace sidearm {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A content tree of its own per test: scenes/scenes.json and templates/, plus a folder outside it.
class FileLimits : public ::testing::Test {
protected:
    // The process id and the counter keep test runs and tests within one run out of each other's
    // folders; the removal clears what an earlier process with the same id may have left. The
    // probe kinds are registered because the template files name "Probe", and an unknown kind
    // would spoil the checks on where a file lies.
    void SetUp() override {
        static std::atomic<int> counter{0};
        root_ = fs::temp_directory_path() / ("sidearm-files-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(root_);
        fs::create_directories(content() / "scenes");
        fs::create_directories(content() / "templates");
        fs::create_directories(root_ / "outside");
        write(content() / "scenes" / "scenes.json", R"({"scenes": ["One"]})");
        write(content() / "templates" / "Plain.json", R"({"components": {"Probe": {}}})");
        probes::registerProbes(registry_);
    }
    // Removes links as links, without following them, so a test may point one anywhere.
    void TearDown() override { fs::remove_all(root_); }

    fs::path content() const { return root_ / "content"; }
    static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
    // Checks a scene with a single instance of the named template and returns the error text, or
    // "(accepted)". The loader is new on each call, so it sees the files as the test has just left
    // them. The name is pasted into the JSON as it is and must not need escaping.
    std::string instanceFault(const std::string& name) {
        SceneLoader loader(registry_, content().string());
        std::string error;
        auto parsed = loader.checkText(R"({"objects": [{"template": ")" + name + R"("}]})", "s.json", error);
        return parsed ? "(accepted)" : error;
    }

    // Holds the content tree and the outside folder side by side, so links between them stay
    // within what TearDown deletes.
    fs::path root_;
    ComponentRegistry registry_;
};

TEST_F(FileLimits, OnlyRegularFilesOfBoundedSizeAreRead) {
    const fs::path folder = root_ / "folder.json", fifo = root_ / "pipe.json", big = root_ / "big.json";
    fs::create_directories(folder);
    // A link is judged by what it leads to, so this one must get the same message as the folder
    // itself.
    fs::create_directory_symlink(folder, root_ / "folder-link.json");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // opening it would wait for a writer for ever
    write(big, "");
    // One byte past the limit, 64 * 1024 * 1024 + 1 = 67108865, the figure the error must quote.
    fs::resize_file(big, JsonDoc::kMaxFileBytes + 1);  // sparse: no disk is spent
    write(root_ / "small.json", "[]");
    struct Case {
        fs::path path;
        std::string error;  // empty: read
    };
    const Case cases[] = {
        {folder, "is a folder, not a file"},
        {root_ / "folder-link.json", "is a folder, not a file"},
        {fifo, "is not a regular file"},
        {root_ / "missing.json", "cannot be read (no such file)"},
        {big, "is 67108865 bytes, more than the 64 MiB a file may hold"},
        {root_ / "small.json", ""},
    };
    for (const auto& c : cases) {
        std::string text, error;
        // The result and the error text must agree: true leaves the error empty, false fills it.
        EXPECT_EQ(JsonDoc::readFile(c.path.string(), text, error), c.error.empty()) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
}

TEST_F(FileLimits, ContentLinksMayNotLeadOutOfTheTree) {
    // A valid template in itself, so that only its place can be the reason for refusing it.
    write(root_ / "outside" / "Secret.json", R"({"components": {"Probe": {}}})");
    fs::create_symlink(root_ / "outside" / "Secret.json", content() / "templates" / "Out.json");
    fs::create_symlink(content() / "templates" / "Plain.json", content() / "templates" / "In.json");
    fs::create_directories(content() / "templates" / "Folder.json");
    EXPECT_EQ(instanceFault("In"), "(accepted)") << "a link within the tree is followed";
    // The message gives the link's path inside the content tree, not the path of the file it leads
    // to.
    EXPECT_THAT(instanceFault("Out"),
                HasSubstr("s.json: object #0: template \"Out\": " + (content() / "templates" / "Out.json").string() +
                          " leads outside the content folder"));
    EXPECT_THAT(instanceFault("Folder"), HasSubstr("template \"Folder\": " + (content() / "templates" / "Folder.json").string() +
                                                   " is a folder, not a file"));
    EXPECT_THAT(instanceFault("Nope"), HasSubstr("unknown template \"Nope\""));

    // The scene list and the listed scenes are content too.
    fs::remove(content() / "scenes" / "scenes.json");
    // The same text as the list it replaces, so the empty result below comes from where the link
    // leads and not from what the file says.
    write(root_ / "outside" / "scenes.json", R"({"scenes": ["One"]})");
    fs::create_symlink(root_ / "outside" / "scenes.json", content() / "scenes" / "scenes.json");
    SceneLoader loader(registry_, content().string());
    EXPECT_TRUE(loader.sceneList().empty());
}

TEST_F(FileLimits, ADocumentStopsAtItsValueCap) {
    JsonDoc doc;
    std::string error;
    // Values at any depth count, containers and keys' values alike.
    EXPECT_TRUE(doc.parse(R"([0, {"a": [1]}])", error, 5)) << error;
    // Each holds six values, one over the cap. The first is an array and five numbers; the second
    // adds one number to the accepted text above, which has exactly five: two arrays, an object
    // and two numbers. In the last, the six nested arrays are themselves the values.
    for (const char* over : {"[0, 0, 0, 0, 0]", R"([0, {"a": [1, 2]}])", "[[[[[[]]]]]]"}) {
        EXPECT_FALSE(doc.parse(over, error, 5)) << over;
        EXPECT_EQ(error, "more than 5 values, the most a file may hold") << over;
    }
}

TEST_F(FileLimits, TemplatesThatMultiplyPastTheObjectCapAreRefused) {
    // A thousand objects, a thousand and one times: small files, over a million objects.
    std::string many = R"({"children": [)";
    // The template's root is an object too, so 999 children make a thousand.
    for (int i = 0; i < 999; ++i) many += std::string(i ? "," : "") + R"({"name": "c"})";
    write(content() / "templates" / "Thousand.json", many + "]}");
    std::string scene = R"({"objects": [)";
    // 1001 instances of 1000 objects make 1,001,000. A thousand instances would come to exactly
    // the cap, which is not more than it.
    for (int i = 0; i < 1001; ++i) scene += std::string(i ? "," : "") + R"({"template": "Thousand"})";
    SceneLoader loader(registry_, content().string());
    std::string error;
    EXPECT_FALSE(loader.checkText(scene + "]}", "s.json", error));
    EXPECT_EQ(error, "s.json: more than 1000000 objects, the most a scene may hold");
}

}  // namespace
}  // namespace sidearm
