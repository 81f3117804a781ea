// A UI image: a sprite tinted by the colour. A filled image shows only the fillAmount part of
// its sprite (progress bars, timers), cut horizontally, vertically or radially.
#pragma once
#include "platform/object/Object.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/Graphic.h"

enum class ImageType : int { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class Image : public Graphic {
    SALON_TYPE(Image)
public:
    Ref<Sprite> sprite;
    // "type" names the component type in content, so the image's type is imageType there.
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;  // which edge or corner the fill starts from
    float fillAmount = 1;
    bool fillClockwise = true;

    // The fill as drawn: fillAmount kept in [0, 1].
    float ClampedFill() const;
    void SetFillAmount(float v);
};
