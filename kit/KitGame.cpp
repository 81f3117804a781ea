/*
 * Holds one current game pointer, null until a game registers; the latest registration wins, and
 * the pointer is not owned.
 */
#include "kit/KitGame.h"

namespace {
IKitGame* g_game = nullptr;
}

namespace KitGame {
IKitGame* Current() { return g_game; }
void Register(IKitGame* game) { g_game = game; }
void Unregister(IKitGame* game) {
    // A replaced game that unregisters late must not clear its successor.
    if (g_game == game) g_game = nullptr;
}
}  // namespace KitGame
