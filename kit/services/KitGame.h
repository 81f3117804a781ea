// What the kit needs from the game it serves, and nothing more: the game manager implements this
// and registers itself at creation, so that no kit header includes a game header and the kit can
// serve another game. The registration belongs to the current world. Every call is a no-op while
// no game is registered.
#pragma once

class GameConfig;

class IKitGame {
public:
    virtual ~IKitGame() = default;
    // Level ends and start, as the level's signals, the puzzle and the gameplay screen report them.
    virtual void LevelVictory() = 0;
    virtual void LevelFailed() = 0;
    virtual void LevelStarted() = 0;
    // Opens a screen by its screen name (a PanelName value) from the screen sheet.
    virtual void LoadPanel(int panelName) = 0;
    // The game configuration asset (material animations); may be null.
    virtual GameConfig* Config() = 0;
};

namespace KitGame {
IKitGame* Current();
void Register(IKitGame* game);
// Clears the registration if `game` is the registered one.
void Unregister(IKitGame* game);
}  // namespace KitGame
