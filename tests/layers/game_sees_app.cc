// Must not compile: a game source reaching up into the programs. The layers below are found.
#include "app/Console.h"
#include "core/GameManager.h"
#include "kit/services/KitGame.h"
