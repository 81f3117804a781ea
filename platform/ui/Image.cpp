/*
 * Binds an image's sprite and fill settings to reflection and keeps the fill in range.
 */
#include "platform/ui/Image.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(Image, Graphic) {
    t.Field("sprite", &Image::sprite);
    t.Field("imageType", &Image::imageType);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillAmount", &Image::fillAmount);
    t.Field("fillClockwise", &Image::fillClockwise);
}

// fillAmount is public and can be written without SetFillAmount, so it is clamped again on
// reading: 1.3 gives 1.
float Image::ClampedFill() const { return Mathf::Clamp01(fillAmount); }
void Image::SetFillAmount(float v) { fillAmount = Mathf::Clamp01(v); }
