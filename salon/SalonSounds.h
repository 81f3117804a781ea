// The salon's ambient cues: a coin each time the purse grows (a payment credited), and the sound
// toggle on its key (M; W is a tap on the salon).
#pragma once
#include <string>

#include "platform/object/Component.h"

class SalonSounds : public Component {
    SALON_TYPE(SalonSounds)
public:
    std::string coinSound = "Coin";

    void Start() override;
    void Update() override;

private:
    double lastGold_ = 0;
};
