/*
 * Adds the gold command and a click watcher to the base console. The watcher's outer call clears
 * the game's lastRefusal, and the function it returns reads whatever has been written there since.
 * No pointer to the game is kept: each use finds it in the driver's world.
 */
#include "DefenceConsole.h"

#include <climits>

#include "DefenceGame.h"
#include "platform/object/World.h"
#include "runner/FrameDriver.h"

DefenceConsole::DefenceConsole(FrameDriver& driver) : Console(driver, "merge-defence") {
    Register("gold", &DefenceConsole::Gold);
    watchClick = [this](GameObject*) -> std::function<std::string()> {
        DefenceGame* game = this->driver().world().FindObjectOfType<DefenceGame>();
        if (game) game->lastRefusal.clear();
        return [this] {
            const DefenceGame* g = this->driver().world().FindObjectOfType<DefenceGame>();
            return g ? g->lastRefusal : std::string();
        };
    };
}

void DefenceConsole::Gold(const std::vector<std::string>& args) {
    long long amount = 0;
    // The number is read as a long long and checked against the int range, so the cast below
    // cannot alter it: 3000000000 is refused.
    if (args.size() != 1 || !ParseInt(args[0], amount) || amount < INT_MIN || amount > INT_MAX) {
        Fail("gold needs a whole number: gold N");
        return;
    }
    DefenceGame* game = driver().world().FindObjectOfType<DefenceGame>();
    if (!game) {
        Fail("gold: this scene has no merge-defence game");
        return;
    }
    game->AddGold(static_cast<int>(amount));
}
