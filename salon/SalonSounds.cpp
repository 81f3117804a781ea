/*
 * Polls the keyboard, the pointer and the gold count each frame and turns changes into sounds. The
 * last gold seen is carried from Start through every Update that finds a manager.
 */
#include "salon/SalonSounds.h"

#include "core/GameManager.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/audio/SoundSettings.h"
#include "platform/object/Input.h"
#include "platform/object/Reflect.h"
#include "platform/object/World.h"
#include "salon/CustomerManager.h"
#include "salon/InputMask.h"

SALON_REGISTER(SalonSounds, Component) {
    t.Field("coinSound", &SalonSounds::coinSound);
    t.Field("tapSound", &SalonSounds::tapSound);
}

void SalonSounds::Start() {
    // Starting from the present balance keeps gold already owned from sounding like a payment on
    // the first frame.
    if (GameManager* gm = GameManager::Instance()) lastGold_ = gm->gold;
}

GameManager* SalonSounds::Manager() {
    if (GameManager* gm = manager_.Get()) return gm;
    GameManager* gm = GameManager::Instance();
    manager_ = gm;
    return gm;
}

void SalonSounds::Update() {
    if (world()->input().KeyDown(KeyCode::M)) SoundSettings::Toggle();
    // a tap that speeds the guests up (as they count it: not on a button) ticks
    if (!tapSound.empty() && world()->input().pointerDown() && !InputMask::isMask)
        if (CustomerManager* roster = CustomerManager::Instance(); roster && roster->isCanUpGrowSpeed)
            SoundPlayer::Play(tapSound);
    GameManager* gm = Manager();
    if (!gm) return;
    double gold = gm->gold;
    if (gold > lastGold_) SoundPlayer::Play(coinSound);
    // Stored after a fall too, so the next rise counts from the lower balance: 100 to 60 is
    // silent, then 60 to 70 plays the coin.
    lastGold_ = gold;
}
