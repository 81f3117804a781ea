// The program's window onto the running game: where its buttons are, what it shows, and the few
// actions the console and the bot take through the game's own operations. Everything the player
// could see is read from the live objects, never from a copy kept here.
#pragma once
#include <string>
#include <vector>

#include "platform/math/Math.h"

class GameObject;
class World;

namespace GameProbe {
// The main menu's start button while it shows, else null.
GameObject* StartButton(World& world);
// The upgrade screen's button of a track ("hair", "speed", "income", "guest") while it shows.
GameObject* UpgradeButton(World& world, const std::string& track);
// A screen point over the salon that no widget takes.
Vector2 EmptySalonSpot(World& world);
// The centre of a widget on the screen; false when it is not on a screen-space canvas.
bool ScreenCentre(GameObject* widget, Vector2& centre);
// What the upgrade screen shows of one track.
struct UpgradeView {
    std::string track;  // hair, speed, income, guest
    bool shown = false;     // the button is on the screen
    bool clickable = false;
    bool greyed = false;
    bool max = false;
    int price = 0;
};
std::vector<UpgradeView> Upgrades(World& world);
// The same into a list the caller keeps (no allocation once it has grown).
void Upgrades(World& world, std::vector<UpgradeView>& out);
int Gold(World& world);
int GuestCount(World& world);
// Whether the player's start tap was taken (the guests grow).
bool Started(World& world);

// Adds gold through the game manager's gold update and refreshes the upgrade buttons as a reward does.
bool AddGold(World& world, int amount, std::string& why);
// Emits a level signal ("Success", "Fail", "Start") through the current level's origin scene, as
// the level's own content does; false with `why` when no origin scene is the current level.
bool SignalLevel(World& world, const std::string& signal, std::string& why);

// A purchase as the console watches it: the track of an upgrade button ("" for any other object),
// its level before the click, and after it the line saying why the game refused it ("" when the
// level rose: the purchase went through).
struct Purchase {
    std::string track;
    int level = 0;
};
Purchase BeforeClick(World& world, GameObject* widget);
std::string RefusalAfterClick(World& world, const Purchase& before);

// The whole state report (StateReport::Json); the salon's part of it is a section written here.
std::string StateJson(World& world);
}  // namespace GameProbe
