/*
 * Passes clips from content to the shared SoundPlayer. StopMusic names no clip, so destroying a
 * MusicLoop ends the player's music, not one particular track.
 */
#include "kit/feedback/SoundCues.h"

#include "platform/audio/SoundPlayer.h"
#include "platform/object/Reflect.h"

SALON_REGISTER(SoundCue, Component) {
    t.Field("clip", &SoundCue::clip);
    t.Method("Play", &SoundCue::Play);
}

void SoundCue::Play() { SoundPlayer::Play(clip); }

SALON_REGISTER(MusicLoop, Component) {
    t.Field("clip", &MusicLoop::clip);
    t.Field("volume", &MusicLoop::volume);
}

void MusicLoop::Start() {
    SoundPlayer::SetMusicVolume(volume);
    SoundPlayer::PlayMusic(clip);
}

void MusicLoop::OnDestroy() { SoundPlayer::StopMusic(); }
