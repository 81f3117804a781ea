// The game's two result screens, on the kit's screen base: a wave cleared (what it paid) and the
// wall fallen (the wave reached, the best wave, and a retry). The game fills their texts when it
// opens them; their buttons call the game.
#pragma once
#include <string>

#include "kit/ui/BasePanel.h"
#include "kit/ui/PanelName.h"
#include "platform/object/Object.h"
#include "platform/ui/TextLabel.h"

class WaveClearedPanel : public BasePanel<WaveClearedPanel> {
    SALON_TYPE(WaveClearedPanel)
public:
    static constexpr PanelName panelName = PanelName::Victory;
    Ref<TextLabel> title;
    Ref<TextLabel> detail;
    void Show(int wave, int paid);
};

class DefeatPanel : public BasePanel<DefeatPanel> {
    SALON_TYPE(DefeatPanel)
public:
    static constexpr PanelName panelName = PanelName::Failure;
    Ref<TextLabel> title;
    Ref<TextLabel> detail;
    void Show(int wave, int bestWave);
};
