// Sounds bound in content: SoundCue plays its clip when an event list calls Play (a button's
// onClick, an animation event); MusicLoop loops its clip as the music, at its own volume, from
// its start until it is destroyed.
#pragma once
#include <string>

#include "platform/object/Component.h"

class SoundCue : public Component {
    SALON_TYPE(SoundCue)
public:
    std::string clip;
    void Play();
};

class MusicLoop : public Component {
    SALON_TYPE(MusicLoop)
public:
    std::string clip = "Music";
    float volume = 0.35f;
    void Start() override;
    void OnDestroy() override;
};
