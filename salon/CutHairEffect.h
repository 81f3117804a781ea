// Tints a strand's cut effects in the strand's own colour, so the flying hair matches the hair.
#pragma once
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class Hair;

class CutHairEffect : public Component {
    SALON_TYPE(CutHairEffect)
public:
    Ref<Hair> m_hair;

    void Start() override;
};
