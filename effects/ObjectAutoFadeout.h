// Debris and short-lived props: after `Fade_Out_Delay` seconds every material of the object and its
// active descendants fades to clear over `Fade_Out_Time`, then the object is destroyed.
#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "platform/scene/Material.h"

class ObjectAutoFadeout : public Component {
    SALON_TYPE(ObjectAutoFadeout)
public:
    float Fade_Out_Delay = 2.f;
    float Fade_Out_Time = 0.5f;

    void Awake() override;

private:
    std::vector<Material*> matList;  // the renderers' own instances, alive as long as the object
};
