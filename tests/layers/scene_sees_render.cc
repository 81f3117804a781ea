// Must not compile: the assets reaching up into the drawing components. The object model is found.
#include "platform/scene/Material.h"
#include "platform/object/Component.h"
#include "platform/render/Renderer.h"
