// Must not compile: the engine's foundations reaching up into the object model.
#include "platform/base/Log.h"
#include "platform/object/Object.h"
