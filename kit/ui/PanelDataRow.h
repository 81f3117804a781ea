// One row of the screen sheet: which template builds a screen and whether it opens as a popup
// (the screen below stays visible) or as a page (the screen below is hidden).
#pragma once
#include "kit/ui/PanelName.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"

struct PanelDataRow {
    SALON_STRUCT(PanelDataRow)
public:
    PanelName name = PanelName::MainMenu;
    bool isPopup = false;
    // The screen's template; its root carries the screen component and a canvas group.
    Ref<GameObject> prefeb;
};
