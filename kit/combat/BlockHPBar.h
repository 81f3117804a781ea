// A segmented health bar on the UI, bound to one HealthObject: a number label and a row of fill
// images, each standing for a tenth of the maximum, that empty as hit points drop. It fades in
// when bound and out when its object dies. It never refills: healing does not update it.
#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/tween/Tween.h"

class CanvasGroup;
class HealthObject;
class Image;
class TextLabel;

class BlockHPBar : public Component {
    SALON_TYPE(BlockHPBar)
public:
    std::vector<Ref<Image>> blockList;  // the segments in order
    Ref<TextLabel> text;                // hit points in decimal

    void Awake() override;

    void BindInit(HealthObject* obj);
    void UpdateUI(HealthObject* obj, int damage);
    void ShowBlockHPBar();
    void HideBlockHPBar();

private:
    Ref<CanvasGroup> canvasGrp;
    Tween fade;  // the running fade in or out; a new one replaces it
};
