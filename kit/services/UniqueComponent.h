// Components of which the game has one (the game manager, the singletons): a second one in the
// content is a mistake the author should hear of. The behaviour stays what it always was (which
// one is used is the component's own rule); one warning names both objects.
#pragma once

class Component;

// "a second GameManager, on "B" (the first is on "A"); the first stays in use" (or "the later one
// is used" when `laterWins`).
void WarnSecondComponent(const Component& later, const Component& first, bool laterWins);
