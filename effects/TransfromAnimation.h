// A quick squash-and-stretch pulse on request (a door that swells and settles back): 0.1 s to the
// peak scale, 0.1 s back.
#pragma once
#include "platform/math/Math.h"
#include "platform/object/Component.h"

class TransfromAnimation : public Component {
    SALON_TYPE(TransfromAnimation)
public:
    Transform* Mransform();
    void PlayDoorAnimation();

private:
    Transform* m_transform = nullptr;
    static constexpr Vector3 doorScale{1.1f, 1.3f, 1.1f};  // taller than wide on purpose
};
