// Must not compile: a game source reaching up into the programs. The layers below are found.
#include "core/GameManager.h"
#include "kit/KitGame.h"
#include "app/Console.h"
