// A text label: on a screen canvas (prices, the gold counter) or on a world-space canvas (labels
// over the salon). The renderer draws it with the project's font at fontSize canvas units.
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
};
