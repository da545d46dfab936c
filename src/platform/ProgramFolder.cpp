/*
 * Asks SDL for the program's base path, copies it into a string and frees SDL's buffer.
 */
#include "platform/ProgramFolder.hpp"

#include <SDL.h>

namespace sidearm {

std::string programFolder(std::string& error) {
    char* base = SDL_GetBasePath();
    if (!base) {
        error = SDL_GetError();
        return {};
    }
    std::string folder = base;
    SDL_free(base);
    return folder;
}

}  // namespace sidearm
