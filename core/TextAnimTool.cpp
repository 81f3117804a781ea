/*
 * Counts a label from one amount to another with a tween whose setter formats each intermediate
 * value as money or as a whole number.
 */
#include "core/TextAnimTool.h"

#include <cmath>

#include "core/GameManager.h"
#include "core/MoneyText.h"
#include "platform/tween/Tween.h"
#include "platform/ui/TextLabel.h"

std::string TextAnimTool::FormatMoneyValue(float value, bool Kdowninteger) {
    return FormatMoneyText(value, Kdowninteger);
}

void TextAnimTool::UpdateText(TextLabel* text, float start, float end, bool UnitConversion, bool Kdowninteger) {
    if (!text) return;
    // The label is the tween's target: destroying it kills the count silently.
    Tween::To(
        text, [start] { return start; },
        [text, UnitConversion, Kdowninteger](float v) {
            // Tween steps are fractional; floor makes 12.7 show as "12".
            text->text = UnitConversion ? GameManager::FormatMoneyValue(v, Kdowninteger) : FormatGeneral7(std::floor(v));
        },
        end, 0.5f);
}
