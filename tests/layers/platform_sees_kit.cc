// Must not compile: a platform source reaching up into the kit. Its own layer's header is found.
#include "platform/World.h"
#include "kit/KitGame.h"
