/*
 * Registers the two result screens' label fields and fills their texts, skipping a label that is
 * not set.
 */
#include "ResultPanels.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(WaveClearedPanel, PanelBase) {
    t.Field("title", &WaveClearedPanel::title);
    t.Field("detail", &WaveClearedPanel::detail);
}

SALON_REGISTER(DefeatPanel, PanelBase) {
    t.Field("title", &DefeatPanel::title);
    t.Field("detail", &DefeatPanel::detail);
}

void WaveClearedPanel::Show(int wave, int paid) {
    if (title) title->text = "Wave " + std::to_string(wave) + " cleared";
    if (detail) detail->text = "+" + std::to_string(paid) + " gold";
}

void DefeatPanel::Show(int wave, int bestWave) {
    // Only the detail line is written; the title keeps whatever text it already had.
    if (detail) detail->text = "Reached wave " + std::to_string(wave) + "\nBest wave " + std::to_string(bestWave);
}
