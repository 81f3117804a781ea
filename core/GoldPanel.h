// A gold counter: the label on a screen that shows the purse. It registers itself with the game
// manager at creation and is rewritten on every gold update from then on.
#pragma once
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class TextLabel;

class GoldPanel : public Component {
    SALON_TYPE(GoldPanel)
public:
    Ref<TextLabel> bindTMP;  // the label the counter writes

    // Registers with the game manager and shows its purse.
    void Awake() override;
    // The label becomes the money text of `count`.
    void UpdateGoldText(int count);
};
