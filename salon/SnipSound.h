// The snip of the scissors: plays the cut sound on the scissor animation's cut event, next to the
// scissors' own handling of it.
#pragma once
#include <string>

#include "platform/object/Component.h"

class SnipSound : public Component {
    SALON_TYPE(SnipSound)
public:
    std::string sound = "Snip";
    void CutHair();  // the animation event's name
};
