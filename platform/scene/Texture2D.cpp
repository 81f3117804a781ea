/*
 * Registers a texture's size for reflection, leaving out pixels and version.
 */
#include "platform/scene/Texture2D.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(Texture2D, void) {
    t.Field("width", &Texture2D::width);
    t.Field("height", &Texture2D::height);
}
