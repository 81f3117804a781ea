#include "kit/feedback/FitText.h"

#include <algorithm>

#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/object/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

SALON_REGISTER(FitText, Component) {
    t.Field("maxFontSize", &FitText::maxFontSize);
    t.Field("margin", &FitText::margin);
}

float FitText::WidthPerFontSize(std::string_view text) {
    // Advance widths of DejaVu Sans in em, rounded up; kerning and rounding may add a little,
    // so the sum is taken 3 % wider.
    constexpr float kDrawnEm = 1.03f;
    float em = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') em += 0.636f;
        else if (c == '.' || c == ',' || c == ' ') em += 0.318f;
        else if (c == 'M') em += 0.863f;
        else if (c == 'K') em += 0.656f;
        else if (c == '+' || c == '-') em += 0.838f;
        else if (c >= 'A' && c <= 'Z') em += 0.75f;
        else em += 0.62f;
    }
    return em * kDrawnEm;
}

void FitText::Awake() {
    if (auto* label = gameObject()->GetComponent<TextLabel>())
        if (maxFontSize <= 0) maxFontSize = label->fontSize;
    if (World* w = world()) w->DrawHook(this);
}

void FitText::BeforeDraw() {
    // The label is looked up again only once the one found is gone: components are appended, so
    // the first label of the object stays the first while it lives.
    TextLabel* label = label_.Get();
    if (!label) label_ = label = gameObject()->GetComponent<TextLabel>();
    // An object keeps the transform it was made with, so whether it is a RectTransform is asked once.
    if (!rectKnown_) {
        rect_ = ComponentCast::To<RectTransform>(static_cast<Component*>(transform()));
        rectKnown_ = true;
    }
    RectTransform* rt = rect_;
    if (!label || !rt) return;
    if (fitted_ && label->text == last_) return;
    last_ = label->text;
    fitted_ = true;
    float per = WidthPerFontSize(label->text);
    float room = std::max(1.f, rt->rect().width - 2 * margin);
    label->fontSize = per > 0 ? std::min(maxFontSize, room / per) : maxFontSize;
}
