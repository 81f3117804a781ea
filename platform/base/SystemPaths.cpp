/*
 * Asks SDL for the program's folder and the user's folder and returns them as strings without a
 * trailing slash.
 */
#include "platform/base/SystemPaths.h"

#include <SDL2/SDL.h>

namespace {
// Frees SDL's string once copied; a lone "/" stays, so the root remains a path.
std::string Taken(char* path) {
    if (!path) return "";
    std::string s = path;
    SDL_free(path);
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}
}  // namespace

namespace SystemPaths {
std::string ProgramFolder() { return Taken(SDL_GetBasePath()); }

std::string PreferenceFolder(const std::string& product, std::string& why) {
    std::string folder = Taken(SDL_GetPrefPath("", product.c_str()));
    if (folder.empty()) why = SDL_GetError();
    return folder;
}
}  // namespace SystemPaths
