#include "kit/services/KitGame.h"
#include "platform/object/WorldLocal.h"

namespace {
// The game registered in a world.
struct Registration {
    IKitGame* game = nullptr;
};
Registration& Current() {
    return WorldLocal<Registration>([] { return new Registration(); });
}
}  // namespace

namespace KitGame {
IKitGame* Current() { return ::Current().game; }
void Register(IKitGame* game) { ::Current().game = game; }
void Unregister(IKitGame* game) {
    // No registration made yet (or a world being torn down): nothing to clear.
    Registration* r = WorldLocalIfMade<Registration>();
    if (r && r->game == game) r->game = nullptr;
}
}  // namespace KitGame
