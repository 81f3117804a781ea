/*
 * Registers the screen sheet and its rows with the reflection system, and finds a row by a linear
 * scan that stops at the first match.
 */
#include "kit/ui/PanelData.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(PanelDataRow, void) {
    t.Field("name", &PanelDataRow::name);
    t.Field("isPopup", &PanelDataRow::isPopup);
    t.Field("prefeb", &PanelDataRow::prefeb);
}

SALON_REGISTER(PanelData, void) { t.Field("Table", &PanelData::Table); }

const PanelDataRow* PanelData::Find(PanelName name) const {
    for (const PanelDataRow& row : Table)
        if (row.name == name) return &row;
    return nullptr;
}
