// Starts the publisher's services SDK when its scene creates it. No fields, no other behaviour.
#pragma once
#include "platform/object/Component.h"

class Orbisk : public Component {
    SALON_TYPE(Orbisk)
public:
    void Awake() override;
};
