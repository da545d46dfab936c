/*
 * Copies the path SDL allocates into a string and frees SDL's buffer, or returns an empty string
 * with SDL's error.
 */
#include "platform/UserDataFolder.hpp"

#include <SDL.h>

namespace sidearm {

std::string userDataFolder(std::string& error) {
    char* pref = SDL_GetPrefPath("sidearm", "Sidearm");
    if (!pref) {
        error = SDL_GetError();
        return {};
    }
    std::string folder = pref;
    SDL_free(pref);
    return folder;
}

}  // namespace sidearm
