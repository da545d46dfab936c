/*
 * Locates the content folder from the running program's own path, taking the first candidate that
 * holds scenes/scenes.json.
 */
#include "engine/ContentFolder.hpp"

#include <filesystem>
#include <system_error>

namespace sidearm {

namespace fs = std::filesystem;

std::vector<std::string> ContentFolder::candidates(const std::string& programFolder) {
    // Paths are tidied as text, without touching the disk: /opt/game/bin gives
    // /opt/game/bin/content, then /opt/game/share/sidearm/content.
    const fs::path base(programFolder);
    return {(base / "content").lexically_normal().string(),
            (base / ".." / "share" / "sidearm" / "content").lexically_normal().string()};
}

bool ContentFolder::holdsContent(const std::string& folder) {
    std::error_code ec;
    // With ec given, a folder that cannot be examined counts as having no content instead of
    // throwing.
    return fs::is_regular_file(fs::path(folder) / "scenes" / "scenes.json", ec);
}

std::string ContentFolder::find(const std::string& programFolder) {
    for (const std::string& c : candidates(programFolder))
        if (holdsContent(c)) return c;
    return {};
}

std::string ContentFolder::ofRunningProgram() {
    std::error_code ec;
    // Where the platform offers no such link the working folder's content/ is the one guess left.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    std::string found = ec ? std::string() : find(self.parent_path().string());
    return found.empty() ? "content" : found;
}

}  // namespace sidearm
