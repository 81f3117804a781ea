// The sign-marker configuration asset, "Data/UISignSystemConfig": the templates of the new-item
// marker, the static green new-item image and the red dot.
#pragma once
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/TypeInfo.h"

class UISignSystemConfig : public Object {
    SALON_TYPE(UISignSystemConfig)
public:
    Ref<GameObject> newSign;
    Ref<GameObject> newSignStaticGreen;
    Ref<GameObject> redPointSign;
};
