/*
 * Registers the target's size and depth for reflection and clones a target from those three
 * values, keeping its name unchanged.
 */
#include "platform/scene/RenderTexture.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(RenderTexture, void) {
    t.Field("width", &RenderTexture::width);
    t.Field("height", &RenderTexture::height);
    t.Field("depth", &RenderTexture::depth);
}

std::unique_ptr<RenderTexture> RenderTexture::Clone() const {
    auto copy = std::make_unique<RenderTexture>(width, height, depth);
    copy->name = name;
    return copy;
}
