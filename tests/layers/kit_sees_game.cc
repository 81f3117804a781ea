// Must not compile: a kit source reaching up into the game. Its own layer's and platform's are found.
#include "kit/KitGame.h"
#include "platform/World.h"
#include "core/GameManager.h"
