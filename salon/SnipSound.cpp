/*
 * Plays one configurable sound when CutHair is called by its registered name.
 */
#include "salon/SnipSound.h"

#include "platform/audio/SoundPlayer.h"
#include "platform/object/Reflect.h"

SALON_REGISTER(SnipSound, Component) {
    t.Field("sound", &SnipSound::sound);
    t.Method("CutHair", &SnipSound::CutHair);
}

void SnipSound::CutHair() { SoundPlayer::Play(sound); }
