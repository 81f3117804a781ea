#include "platform/audio/SoundPlayer.h"

#include <SDL2/SDL.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/ClipDecoder.h"
#include "platform/audio/ClipFile.h"
#include "platform/base/Log.h"

namespace {
constexpr int kRate = 22050;
constexpr int kVoices = 8;
constexpr float kVolume = 0.7f;

// A failed load is kept as well, with ok false, so a bad name costs one file read and one warning,
// not one for each play.
struct Clip {
    std::string name;
    std::vector<int16_t> samples;
    bool ok = false;
};

// A null clip marks a free voice. The pointer is borrowed from State::clips, whose unique_ptr
// elements keep a clip's address fixed while the vector grows.
struct Voice {
    const Clip* clip = nullptr;
    size_t at = 0;
    uint64_t started = 0;
};

struct State {
    SDL_AudioDeviceID device = 0;
    bool audioInit = false;
    std::atomic<bool> muted{false};
    std::vector<std::unique_ptr<Clip>> clips;  // never shrinks while a device is open
    Voice voices[kVoices];
    uint64_t played = 0;
    std::atomic<int> playCount{0};
    // The device is the machine's: worlds on two threads play at once. Held by Play, PlayMusic and
    // StopMusic (the clips, the voices, the music); the mixer's thread keeps to SDL's device lock.
    std::mutex playing;
    // the music: one clip looped on a voice of its own, at its own volume
    const Clip* music = nullptr;
    size_t musicAt = 0;
    std::atomic<float> musicVolume{0.35f};
};

State& S() {
    static State s;
    return s;
}

// Reads a sound clip's file through the confined read (ClipFile) and decodes it (WAV in any
// layout, or Ogg Vorbis: ClipDecoder's) as the mixer's 16-bit mono at its rate; a message naming
// what is wrong otherwise.
bool ReadClip(const std::string& name, std::vector<int16_t>& out, std::string& path, std::string& why) {
    std::vector<uint8_t> bytes;
    return ReadClipFile(name, bytes, why, &path) && DecodeClip(bytes, kRate, out, why);
}

void Mix(void*, Uint8* stream, int bytes) {
    State& s = S();
    auto* out = reinterpret_cast<int16_t*>(stream);
    int n = bytes / 2;
    std::fill(out, out + n, int16_t{0});
    bool silent = s.muted.load();
    for (Voice& v : s.voices) {
        if (!v.clip) continue;
        const std::vector<int16_t>& src = v.clip->samples;
        for (int i = 0; i < n && v.at < src.size(); ++i, ++v.at) {
            if (silent) continue;
            int mixed = out[i] + static_cast<int>(src[v.at] * kVolume);
            out[i] = static_cast<int16_t>(std::clamp(mixed, -32768, 32767));
        }
        if (v.at >= src.size()) v.clip = nullptr;
    }
    if (s.music && !s.music->samples.empty()) {
        const std::vector<int16_t>& src = s.music->samples;
        const float gain = s.musicVolume.load();
        for (int i = 0; i < n; ++i, ++s.musicAt) {
            if (s.musicAt >= src.size()) s.musicAt = 0;
            if (silent) continue;
            int mixed = out[i] + static_cast<int>(src[s.musicAt] * gain);
            out[i] = static_cast<int16_t>(std::clamp(mixed, -32768, 32767));
        }
    }
}

const Clip* Find(std::string_view name) {
    State& s = S();
    for (const auto& c : s.clips)
        if (c->name == name) return c.get();
    auto clip = std::make_unique<Clip>();
    clip->name = std::string(name);
    std::string path, why;
    clip->ok = ReadClip(clip->name, clip->samples, path, why);
    if (!clip->ok) Log::Warning("sound " + clip->name + " (" + path + "): " + why + "; it stays silent");
    if (s.device) SDL_LockAudioDevice(s.device);
    s.clips.push_back(std::move(clip));
    const Clip* c = s.clips.back().get();
    if (s.device) SDL_UnlockAudioDevice(s.device);
    return c;
}
}  // namespace

void SoundPlayer::Start(Output output, bool muted) {
    State& s = S();
    s.muted = muted;
    if (s.device) return;
    if (output == Output::Dummy) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
#if defined(__linux__) && !defined(__ANDROID__)
    // A Linux desktop without a sound card: only a sound server could play, and ALSA would fill
    // the console with its own complaints before failing. (A browser or a phone has its own.)
    else if (access("/dev/snd", F_OK) != 0 && !SDL_getenv("SDL_AUDIODRIVER")) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio");
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no sound output (") + SDL_GetError() + "); the game plays silently");
        return;
    }
    s.audioInit = true;
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    // SDL's output thread sleeps one buffer between callbacks and two buffers more when the device
    // closes, so the silent driver's buffer is kept short: 512 samples made every headless run wait
    // about 46 ms at its end for nothing. A real device keeps the larger buffer against underruns.
    want.samples = output == Output::Dummy ? 64 : 512;
    want.callback = Mix;
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!s.device) {
        Log::Warning(std::string("audio: no sound device (") + SDL_GetError() + "); the game plays silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.audioInit = false;
        return;
    }
    SDL_PauseAudioDevice(s.device, 0);
}

void SoundPlayer::Stop() {
    State& s = S();
    if (s.device) SDL_CloseAudioDevice(s.device);
    s.device = 0;
    if (s.audioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.audioInit = false;
    for (Voice& v : s.voices) v = {};
    s.music = nullptr;
}

bool SoundPlayer::PlayMusic(std::string_view name) {
    State& s = S();
    if (!s.device) return true;
    std::lock_guard<std::mutex> lock(s.playing);
    const Clip* clip = Find(name);
    if (!clip->ok) return false;
    SDL_LockAudioDevice(s.device);
    if (s.music != clip) s.music = clip, s.musicAt = 0;
    SDL_UnlockAudioDevice(s.device);
    return true;
}

void SoundPlayer::StopMusic() {
    State& s = S();
    // worlds on several threads end their music loops at once (a sweep's runs, device or none)
    std::lock_guard<std::mutex> lock(s.playing);
    if (s.device) SDL_LockAudioDevice(s.device);
    s.music = nullptr;
    if (s.device) SDL_UnlockAudioDevice(s.device);
}

void SoundPlayer::SetMusicVolume(float volume) { S().musicVolume = std::clamp(volume, 0.f, 1.f); }
float SoundPlayer::musicVolume() { return S().musicVolume; }

bool SoundPlayer::Play(std::string_view name) {
    State& s = S();
    ++s.playCount;
    std::lock_guard<std::mutex> lock(s.playing);
    if (!s.device) return true;  // nothing to hear it on: the play still counts
    const Clip* clip = Find(name);
    if (!clip->ok) return false;
    SDL_LockAudioDevice(s.device);
    Voice* slot = &s.voices[0];
    for (Voice& v : s.voices) {
        if (!v.clip) {
            slot = &v;
            break;
        }
        if (v.started < slot->started) slot = &v;
    }
    *slot = {clip, 0, ++s.played};
    SDL_UnlockAudioDevice(s.device);
    return true;
}

void SoundPlayer::SetMuted(bool muted) {
    S().muted = muted;
    Log::Info(muted ? "sound off" : "sound on");
}
bool SoundPlayer::muted() { return S().muted; }
bool SoundPlayer::open() { return S().device != 0; }
int SoundPlayer::playCount() { return S().playCount; }
