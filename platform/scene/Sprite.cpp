/*
 * Registers a sprite's fields for reflection and builds sprites, the whole-texture form relying on
 * Create's default pivot and scale.
 */
#include "platform/scene/Sprite.h"

#include "platform/object/Reflect.h"
#include "platform/scene/Texture2D.h"

SALON_REGISTER(Sprite, void) {
    t.Field("texture", &Sprite::texture);
    t.Field("rect", &Sprite::rect);
    t.Field("pivot", &Sprite::pivot);
    t.Field("pixelsPerUnit", &Sprite::pixelsPerUnit);
}

std::unique_ptr<Sprite> Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
    auto s = std::make_unique<Sprite>();
    if (texture) s->name = texture->name;
    s->texture = texture;
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

std::unique_ptr<Sprite> Sprite::WholeTexture(Texture2D* texture) {
    // A null texture keeps Rect's default; a 64 by 32 texture gives (0, 0, 64, 32).
    Rect r;
    if (texture) r = Rect{0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    return Create(texture, r);
}
