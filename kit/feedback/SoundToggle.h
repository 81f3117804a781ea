// The on-screen sound button: its button's onClick calls Toggle, which switches the sound (the
// effects and the music) off or on and remembers the choice in the program's settings file; the
// icon shows the current state, whoever changed it (the M key too).
#pragma once
#include "platform/object/Component.h"
#include "platform/object/Object.h"

class Image;
class Sprite;

class SoundToggle : public Component {
    SALON_TYPE(SoundToggle)
public:
    Ref<Image> icon;
    Ref<Sprite> onSprite;
    Ref<Sprite> offSprite;

    void Toggle();
    void Update() override;
};
