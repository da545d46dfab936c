#pragma once
// What a run reads or keeps, by what the files are rather than how they are spelt: the device and inode of
// each file that exists (so a hard link or a symbolic link to one is known for it), and the folders whose
// files, made now or later, belong to the run (found by the resolved folder, or its device and inode).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sidearm {

/// The files and folders no output of the run may reach.
class OwnedFiles final {
public:
    /// What a file is, whatever names it has.
    struct Id {
        std::uint64_t device = 0;  ///< st_dev
        std::uint64_t inode = 0;   ///< st_ino
        bool operator==(const Id&) const = default;
    };
    /// The file at path, links followed; none when it does not exist (or cannot be asked).
    static std::optional<Id> idOf(const std::string& path);
    /// path made absolute, with the links and ".." of its existing part resolved and no trailing "/".
    static std::string resolved(const std::string& path);

    /// Own the file at path (when it exists), described as what, e.g. "the file of --input".
    void addFile(const std::string& path, const std::string& what);
    /// Own folder and every file beneath it, those there now and those made later, through any link.
    void addFolder(const std::string& folder, const std::string& what);
    /// Own every file of folder whose name starts with prefix, now and later (a store and its companions).
    void addNames(const std::string& folder, const std::string& prefix, const std::string& what);

    /// What owns the file path names (links followed, "..", doubled "/" and linked folders resolved):
    /// the description given when it was added; empty when nothing does.
    std::string ownerOf(const std::string& path) const;
    /// The same for a file already open as fd (a write-time check that no link made since can redirect).
    std::string ownerOfOpen(int fd) const;

private:
    struct File {
        Id id;
        std::string what;
    };
    struct Folder {
        std::string path;  // resolved
        std::optional<Id> id;
        std::string prefix;  // names that belong; empty: every file, at any depth
        std::string what;
    };
    std::string ownerById(const Id& id) const;
    std::string ownerByPlace(const std::string& resolvedPath) const;

    std::vector<File> files_;
    std::vector<Folder> folders_;
};

}  // namespace sidearm
