#pragma once
// Where the platform keeps a user's own files for this game, so the app layer needs no SDL.
#include <string>

namespace sidearm {

/// The platform's per-user data folder of the game (created when missing); empty, with error set to
/// the platform's reason, when there is none.
std::string userDataFolder(std::string& error);

}  // namespace sidearm
