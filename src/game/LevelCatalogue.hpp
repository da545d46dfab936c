#pragma once
// The level catalogue: how a level's number and its scene name turn into each other.
#include <optional>
#include <string>
#include <string_view>

#include "game/Keys.hpp"

namespace sidearm {

/// The scene of level n: "b" followed by n in decimal.
std::string levelSceneName(int n);

/// The n in 0..kLevelCount whose scene name equals sceneName, tried in increasing order; none otherwise
/// (the menu, "b01", "b+3", "b21").
std::optional<int> levelNumberOf(std::string_view sceneName);

}  // namespace sidearm
