// A text label: on a screen canvas (prices, the gold counter) or on a world-space canvas (labels
// over the salon). The renderer draws it with the project's font at fontSize canvas units.
// A label can carry an outline (outlineWidth, a fraction of the font size up to kMaxOutline, in
// outlineColor) and a drop shadow of the outlined text (shadowColor, shadowOffset in canvas
// units): both fade with the label, their alpha times the label's own after its groups, so text
// stays readable on any background.
#pragma once
#include <string>

#include "platform/ui/Graphic.h"

enum class TextAlignment : int {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class TextLabel : public Graphic {
    SALON_TYPE(TextLabel)
public:
    std::string text;
    float fontSize = 36;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wordWrap = true;
    Color outlineColor = {0, 0, 0, 0};
    float outlineWidth = 0;
    Color shadowColor = {0, 0, 0, 0};
    Vector2 shadowOffset = {0, 0};
    static constexpr float kMaxOutline = 0.11f;  // the glyph atlas's distance field reaches that far
};
