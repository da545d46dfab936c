#include "game/LevelCatalogue.hpp"

namespace sidearm {

std::string levelSceneName(int n) { return "b" + std::to_string(n); }

std::optional<int> levelNumberOf(std::string_view sceneName) {
    // Candidate by candidate, as the game master and the player do: only exact names match,
    // so leading zeros, signs and spaces never count as a level.
    for (int n = 0; n <= kLevelCount; ++n)
        if (sceneName == levelSceneName(n)) return n;
    return std::nullopt;
}

}  // namespace sidearm
