#include "engine/OwnedFiles.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <system_error>

namespace sidearm {

namespace fs = std::filesystem;

namespace {

// Whether p lies in (or is) folder, both resolved.
bool liesWithin(const fs::path& p, const fs::path& folder) {
    const fs::path rel = p.lexically_relative(folder);
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

std::optional<OwnedFiles::Id> OwnedFiles::idOf(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
    return Id{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::string OwnedFiles::resolved(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec) p = path;
    const fs::path c = fs::weakly_canonical(p, ec);
    if (!ec) p = c;
    p = p.lexically_normal();
    // "nd/" and "nd" are one folder.
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
    return p.string();
}

void OwnedFiles::addFile(const std::string& path, const std::string& what) {
    if (auto id = idOf(path)) files_.push_back({*id, what});
}

void OwnedFiles::addFolder(const std::string& folder, const std::string& what) {
    folders_.push_back({resolved(folder), idOf(folder), {}, what});
}

void OwnedFiles::addNames(const std::string& folder, const std::string& prefix, const std::string& what) {
    folders_.push_back({resolved(folder), idOf(folder), prefix, what});
}

std::string OwnedFiles::ownerById(const Id& id) const {
    for (const File& f : files_)
        if (f.id == id) return f.what;
    // The folders' files as they are now, by what they are: a hard link elsewhere to one of them (even to
    // a write-ahead log made since the start) is one of them.
    for (const Folder& f : folders_) {
        std::error_code ec;
        if (f.prefix.empty()) {
            for (fs::recursive_directory_iterator it(f.path, ec), end; !ec && it != end; it.increment(ec))
                if (idOf(it->path().string()) == id) return f.what;
        } else {
            for (fs::directory_iterator it(f.path, ec), end; !ec && it != end; it.increment(ec))
                if (it->path().filename().string().starts_with(f.prefix) && idOf(it->path().string()) == id) return f.what;
        }
    }
    return {};
}

std::string OwnedFiles::ownerByPlace(const std::string& resolvedPath) const {
    const fs::path p(resolvedPath);
    const fs::path parent = p.parent_path();
    const std::string name = p.filename().string();
    for (const Folder& f : folders_) {
        if (f.prefix.empty()) {
            if (liesWithin(p, f.path)) return f.what;
            // The same folder under another name (a bind mount): look for it among the ancestors.
            if (f.id)
                for (fs::path a = parent; !a.empty(); a = a.parent_path()) {
                    if (idOf(a.string()) == f.id) return f.what;
                    if (a == a.root_path()) break;
                }
        } else if (name.starts_with(f.prefix) && (parent == fs::path(f.path) || (f.id && idOf(parent.string()) == f.id))) {
            return f.what;
        }
    }
    return {};
}

std::string OwnedFiles::ownerOf(const std::string& path) const {
    if (auto id = idOf(path))
        if (std::string what = ownerById(*id); !what.empty()) return what;
    return ownerByPlace(resolved(path));
}

std::string OwnedFiles::ownerOfOpen(int fd) const {
    struct stat st {};
    if (::fstat(fd, &st) == 0)
        if (std::string what = ownerById({static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)});
            !what.empty())
            return what;
    // Where the open file really is, whatever links its name went through.
    std::array<char, 4096> buf{};
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(self.c_str(), buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    return ownerByPlace(std::string(buf.data(), static_cast<std::size_t>(n)));
}

}  // namespace sidearm
