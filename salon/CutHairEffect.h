// Tints a strand's cut effects in the strand's own colour, so the flying hair matches the hair.
#pragma once
#include "platform/Component.h"
#include "platform/Object.h"

class Hair;

class CutHairEffect : public Component {
    SALON_TYPE(CutHairEffect)
public:
    Ref<Hair> m_hair;

    void Start() override;
};
