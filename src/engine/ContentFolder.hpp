#pragma once
// Where the game's content (scenes/, templates/) is found: beside the program, as a build tree and an
// installed game both lay it out. No path of the machine that built the game is kept in it.
#include <string>
#include <vector>

namespace sidearm {

/// Finds the content folder that belongs to a program.
class ContentFolder final {
public:
    /// The folders looked in, in order, for a program in programFolder: programFolder/content (a build
    /// tree, or a game unpacked into one folder), then programFolder/../share/sidearm/content (installed).
    static std::vector<std::string> candidates(const std::string& programFolder);
    /// The first candidate that holds a scene list (scenes/scenes.json); empty when none does.
    static std::string find(const std::string& programFolder);
    /// Whether folder holds a scene list.
    static bool holdsContent(const std::string& folder);
    /// The content of the program running now, for a World given none (tests, tools); "content" (in the
    /// working folder) where the program's own folder cannot be told.
    static std::string ofRunningProgram();
};

}  // namespace sidearm
