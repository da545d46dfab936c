/*
 * Works out the two folders from the /proc link to the running program and from the environment.
 * Both results end in a slash, so callers can append a name directly, and an empty string means
 * failure.
 */
#include "app/DesktopFolders.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace sidearm {

std::string DesktopFolders::program(std::string& error) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || !self.has_parent_path()) {
        error = "cannot read /proc/self/exe: " + (ec ? ec.message() : std::string("no folder"));
        return {};
    }
    std::string folder = self.parent_path().string();
    // /opt/game/sidearm gives /opt/game/, while a program in the root folder already has its slash
    // and gets no second one.
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string DesktopFolders::userDataFor(const char* xdgDataHome, const char* home) {
    std::string base;
    // A variable set to nothing counts as unset, which also keeps back() below off an empty
    // string.
    if (xdgDataHome && *xdgDataHome)
        base = xdgDataHome;
    else if (home && *home)
        base = std::string(home) + "/.local/share";
    else
        return {};
    if (base.back() != '/') base += '/';
    return base + "sidearm/Sidearm/";
}

std::string DesktopFolders::userData(std::string& error) {
    std::string folder = userDataFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (folder.empty()) {
        error = "neither XDG_DATA_HOME nor HOME is set";
        return {};
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Only ec tells of failure: create_directories also returns false when the folder already
    // exists.
    if (ec) {
        error = "cannot make " + folder + ": " + ec.message();
        return {};
    }
    return folder;
}

}  // namespace sidearm
