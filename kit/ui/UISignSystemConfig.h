// The sign-marker configuration asset, "Data/UISignSystemConfig": the templates of the new-item
// marker, the static green new-item image and the red dot.
#pragma once
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"

class UISignSystemConfig : public Object {
    SALON_TYPE(UISignSystemConfig)
public:
    Ref<GameObject> newSign;
    Ref<GameObject> newSignStaticGreen;
    Ref<GameObject> redPointSign;
};
