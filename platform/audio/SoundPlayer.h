// Short sound effects, mixed into one output through SDL's own audio.
//
// Clips are WAV (or Ogg Vorbis) files below the asset folder ("Snip" is Resources/Audio/Snip.wav),
// loaded at their first play and kept. Up to eight play at once; a
// ninth replaces the oldest. Before Start (unit tests) and after Stop, plays are counted but not
// heard. Start with Output::Dummy uses SDL's silent driver (headless runs); a missing device is
// one warning line and the game goes on without sound. Muting keeps counting plays. A clip's file
// is read through ReadClipFile (confined to the asset folder, size-capped) and decoded by
// ClipDecoder.
#pragma once
#include <string_view>

class SoundPlayer {
public:
    enum class Output { Device, Dummy };
    static void Start(Output output, bool muted);
    static void Stop();

    // Plays the clip of that name from its start; false when it could not be loaded (logged once).
    static bool Play(std::string_view name);

    // Loops the clip of that name as the music, on a voice of its own at the music's volume (a
    // fraction of full scale); a second call with the same clip goes on where it is.
    static bool PlayMusic(std::string_view name);
    static void StopMusic();
    static void SetMusicVolume(float volume);
    static float musicVolume();

    // Muting silences the effects and the music alike (the music goes on where it is).
    static void SetMuted(bool muted);
    static bool muted();
    // Whether an output (a real or the dummy device) is open.
    static bool open();
    // Plays asked for since the program started, heard or not.
    static int playCount();
};
