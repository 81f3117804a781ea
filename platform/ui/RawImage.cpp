/*
 * Binds a raw image's texture and shown part to reflection and resolves the texture's concrete
 * type.
 */
#include "platform/ui/RawImage.h"

#include "platform/object/Reflect.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/Texture2D.h"

SALON_REGISTER(RawImage, Graphic) {
    t.Field("texture", &RawImage::texture);
    t.Field("uvRect", &RawImage::uvRect);
}

// Null when the texture is empty or of another type.
Texture2D* RawImage::texture2D() const { return dynamic_cast<Texture2D*>(texture.Get()); }
RenderTexture* RawImage::renderTexture() const { return dynamic_cast<RenderTexture*>(texture.Get()); }
