/*
 * Binds a label's text, layout and decoration settings to reflection.
 */
#include "platform/ui/TextLabel.h"

#include "platform/object/Reflect.h"

SALON_REGISTER(TextLabel, Graphic) {
    t.Field("text", &TextLabel::text);
    t.Field("fontSize", &TextLabel::fontSize);
    t.Field("alignment", &TextLabel::alignment);
    t.Field("wordWrap", &TextLabel::wordWrap);
    t.Field("outlineColor", &TextLabel::outlineColor);
    // Bound as stored: kMaxOutline is not applied to the value here.
    t.Field("outlineWidth", &TextLabel::outlineWidth);
    t.Field("shadowColor", &TextLabel::shadowColor);
    t.Field("shadowOffset", &TextLabel::shadowOffset);
}
