#pragma once
// A private copy of the game's content for one fuzz process, so a target can put the input where the
// loader looks (a template, the scene list) without touching the real tree.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/ContentFolder.hpp"

namespace sidearm::fuzz {

/// A temporary content folder copied from the program's own, removed at exit.
class FuzzContent final {
public:
    FuzzContent() {
        namespace fs = std::filesystem;
        // In memory where the system offers it: every input is written to a file, and a store syncs.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        root_ = base / ("sidearm-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        // Copies, not links: a link out of the tree is refused by the loader.
        fs::copy(ContentFolder::ofRunningProgram(), dir(), fs::copy_options::recursive);
    }
    ~FuzzContent() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    FuzzContent(const FuzzContent&) = delete;
    FuzzContent& operator=(const FuzzContent&) = delete;

    /// The content folder.
    std::string dir() const { return (root_ / "content").string(); }
    /// A scratch folder beside it (for a store).
    std::string scratch() const { return (root_ / "scratch").string(); }
    /// Write bytes to a file below the content folder.
    void put(const std::string& relative, std::string_view bytes) const {
        std::ofstream(root_ / "content" / relative, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path root_;
};

}  // namespace sidearm::fuzz
