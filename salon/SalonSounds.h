// The salon's ambient cues: a coin each time the purse grows (a payment credited), a tick on each
// tap that speeds the guests up, and the sound toggle on its key (M; W is a tap on the salon),
// remembered like the on-screen sound button's.
#pragma once
#include <string>

#include "platform/object/Component.h"
#include "platform/object/Object.h"

class GameManager;

class SalonSounds : public Component {
    SALON_TYPE(SalonSounds)
public:
    std::string coinSound = "Coin";
    std::string tapSound;

    void Start() override;
    void Update() override;

private:
    // The game manager, asked for again only once the one found is gone (while it lives it stays
    // the one its Instance() names): the purse is read every frame.
    GameManager* Manager();
    Ref<GameManager> manager_;
    double lastGold_ = 0;
};
