#pragma once
// The program's folder and the user's data folder of a desktop, found without the window's library, so a
// headless run opens none of it. They are the folders the window's run uses: the same content, the same save.
#include <string>

namespace sidearm {

/// The desktop's folders, from the system alone.
class DesktopFolders final {
public:
    /// The folder of the running program, ending in "/"; empty with error set when the system cannot tell.
    static std::string program(std::string& error);
    /// $XDG_DATA_HOME/sidearm/Sidearm/ (else ~/.local/share/...), created when missing; empty with error set
    /// when there is no home or it cannot be made.
    static std::string userData(std::string& error);
    /// The data folder as userData() finds it from the given environment, without creating it (tests).
    static std::string userDataFor(const char* xdgDataHome, const char* home);
};

}  // namespace sidearm
