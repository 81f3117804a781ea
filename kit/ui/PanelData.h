// The screen sheet, a configuration asset: one row per screen. Rows are looked up by name, first
// match wins; the sheet does not insist on unique names.
#pragma once
#include <vector>

#include "kit/ui/PanelDataRow.h"
#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"

class PanelData : public Object {
    SALON_TYPE(PanelData)
public:
    // A new sheet holds four rows with default values.
    std::vector<PanelDataRow> Table = std::vector<PanelDataRow>(4);

    // The first row named `name`, or null.
    const PanelDataRow* Find(PanelName name) const;
};
