// The buttons a player can see, and the space console clicks are given in.
//
// Click space: canvas pixels of the 1080 x 1920 portrait reference, x to the right and y up from
// the lower-left corner, as the UI lays out its screens. A point in it is scaled to the actual
// screen axis by axis (a 540 x 960 window halves both), so a button's centre reported in it is the
// same number on every screen size, and a click there lands on that centre.
#pragma once
#include <string>
#include <vector>

#include "platform/math/Math.h"

class GameObject;
class World;

namespace ShownButtons {
constexpr float kReferenceWidth = 1080, kReferenceHeight = 1920;

Vector2 ToScreen(World& world, Vector2 clickSpace);
Vector2 ToClickSpace(World& world, Vector2 screen);

struct Shown {
    GameObject* object = nullptr;
    std::string name;    // the object's name
    std::string screen;  // the screen of the stack holding it, else the name of its canvas's object
    Vector2 centre;      // in click space
    bool clickable = false;
};
// Every button active in the hierarchy, on a screen-space canvas, with a non-empty rectangle and
// not faded out by its canvas groups, in the order of the scene graph.
std::vector<Shown> List(World& world);
// The shown button of that object name; when several share it, the clickable one drawn on top
// (the last in the list). Null when none shows.
const Shown* Find(const std::vector<Shown>& shown, const std::string& name);
// The centre of a widget on the screen (pixels); false when it has no rectangle there.
bool ScreenCentre(GameObject* widget, Vector2& centre);
}  // namespace ShownButtons
