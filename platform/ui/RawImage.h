// A UI element that shows a texture directly: a picture (Texture2D) or a camera's render target
// (RenderTexture).
#pragma once
#include "platform/math/Math.h"
#include "platform/object/Object.h"
#include "platform/ui/Graphic.h"

class RenderTexture;
class Texture2D;

class RawImage : public Graphic {
    SALON_TYPE(RawImage)
public:
    Ref<Object> texture;      // a Texture2D or a RenderTexture
    Rect uvRect{0, 0, 1, 1};  // the part of the texture shown, in texture fractions

    Texture2D* texture2D() const;
    RenderTexture* renderTexture() const;
};
