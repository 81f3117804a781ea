/*
 * Switches sound through SoundSettings, while the icon is polled from SoundPlayer on each update,
 * so it needs no notification. A missing icon or sprite leaves the picture as it is.
 */
#include "kit/feedback/SoundToggle.h"

#include "platform/audio/SoundPlayer.h"
#include "platform/audio/SoundSettings.h"
#include "platform/object/Reflect.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/Image.h"

SALON_REGISTER(SoundToggle, Component) {
    t.Field("icon", &SoundToggle::icon);
    t.Field("onSprite", &SoundToggle::onSprite);
    t.Field("offSprite", &SoundToggle::offSprite);
    t.Method("Toggle", &SoundToggle::Toggle);
}

void SoundToggle::Toggle() { SoundSettings::Toggle(); }

void SoundToggle::Update() {
    Image* image = icon.Get();
    Sprite* want = SoundPlayer::muted() ? offSprite.Get() : onSprite.Get();
    if (image && want && image->sprite.Get() != want) image->sprite = want;
}
