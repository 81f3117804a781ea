// Keeps a one-line label inside its rectangle: when its text changes, the font size becomes the
// largest up to `maxFontSize` at which the text's width, with `margin` on each side, fits the
// rectangle's width (a price of any amount stays clear of the coin beside it and the button's
// edge). Widths come from the advance widths of the project's font (DejaVu Sans), per character.
// Only the picture reads the font size, so the fit is made just before the world is drawn
// (BeforeDraw), never in a headless step.
#pragma once
#include <string>
#include <string_view>

#include "platform/object/Component.h"
#include "platform/object/Object.h"

class RectTransform;
class TextLabel;

class FitText : public Component {
    SALON_TYPE(FitText)
public:
    float maxFontSize = 0;  // 0: the label's size when it woke
    float margin = 8;       // canvas units kept free at each side

    void Awake() override;
    void BeforeDraw() override;
    // The drawn width of `text` at one unit of font size.
    static float WidthPerFontSize(std::string_view text);

private:
    Ref<TextLabel> label_;  // the label fitted, found at the first picture
    RectTransform* rect_ = nullptr;  // the object's own transform as a RectTransform, or null
    bool rectKnown_ = false;
    std::string last_;
    bool fitted_ = false;
};
