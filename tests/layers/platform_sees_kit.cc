// Must not compile: a platform source reaching up into the kit. Its own room's header is found.
#include "kit/services/KitGame.h"
#include "platform/object/World.h"
