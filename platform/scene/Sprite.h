// A sprite: a rectangle of a texture (pixels, origin bottom-left) with a pivot given as a fraction
// of the rectangle ((0, 0) lower-left, (0.5, 0.5) centre), what UI images and sprite renderers show.
#pragma once
#include <memory>

#include "platform/math/Math.h"
#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"

class Texture2D;

class Sprite : public Object {
    SALON_TYPE(Sprite)
public:
    // A sprite of `rect` of `texture`; the caller owns it.
    static std::unique_ptr<Sprite> Create(Texture2D* texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.f);
    // The whole texture, pivot at the centre.
    static std::unique_ptr<Sprite> WholeTexture(Texture2D* texture);

    Ref<Texture2D> texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.f;
};
