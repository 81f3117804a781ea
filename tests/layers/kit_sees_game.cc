// Must not compile: a kit source reaching up into the game. Its own room's and platform's are found.
#include "core/GameManager.h"
#include "kit/services/KitGame.h"
#include "platform/object/World.h"
