// A second object of a kind a world has one of (the game manager, the singletons): a mistake in
// the content the author should hear of. Which one is used stays the kind's own rule (WorldOne's
// lifetime); one warning names both objects.
#pragma once

class Object;

// "a second GameManager, on "B" (the first is on "A"); the first stays in use" (or "the later one
// is used" when `laterWins`).
void WarnSecondOne(const Object& later, const Object& first, bool laterWins);
