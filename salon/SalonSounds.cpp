#include "salon/SalonSounds.h"

#include "core/GameManager.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/object/Input.h"
#include "platform/object/Reflect.h"
#include "platform/object/World.h"

SALON_REGISTER(SalonSounds, Component) { t.Field("coinSound", &SalonSounds::coinSound); }

void SalonSounds::Start() {
    if (GameManager* gm = GameManager::Instance()) lastGold_ = gm->gold;
}

void SalonSounds::Update() {
    if (world()->input().KeyDown(KeyCode::M)) SoundPlayer::SetMuted(!SoundPlayer::muted());
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    double gold = gm->gold;
    if (gold > lastGold_) SoundPlayer::Play(coinSound);
    lastGold_ = gold;
}
