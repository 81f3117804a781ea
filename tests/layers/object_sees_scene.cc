// Must not compile: the object model reaching up into the resource store. Its own room, the
// foundations and the maths are found.
#include "platform/object/World.h"
#include "platform/base/Log.h"
#include "platform/math/Math.h"
#include "platform/scene/Resources.h"
