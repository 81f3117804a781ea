#include "platform/audio/ClipDecoder.h"

#include <SDL2/SDL.h>
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

namespace {
// Longer clips than this are taken for a mistake (a song is not a sound effect).
constexpr double kLongestClipSeconds = 600;

// Converts interleaved samples (format, channels, freq) to 16-bit mono at `rate` through SDL's converter.
bool Convert(const void* data, size_t bytes, SDL_AudioFormat format, int channels, int freq, int rate,
             std::vector<int16_t>& out, std::string& why) {
    // a data chunk of no samples comes back as no buffer at all (copying from it is undefined)
    if (!data || bytes == 0) {
        why = "no sound data";
        return false;
    }
    if (channels < 1 || channels > 8 || freq < 1000 || freq > 384000) {
        why = "a layout of " + std::to_string(channels) + " channels at " + std::to_string(freq) + " Hz";
        return false;
    }
    size_t frameBytes = static_cast<size_t>(SDL_AUDIO_BITSIZE(format) / 8) * static_cast<size_t>(channels);
    if (frameBytes == 0 || static_cast<double>(bytes / frameBytes) / freq > kLongestClipSeconds) {
        why = "longer than " + std::to_string(static_cast<int>(kLongestClipSeconds)) + " seconds";
        return false;
    }
    // One conversion of the whole clip (SDL's streaming converter drops its resampler's tail).
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), freq, AUDIO_S16SYS, 1, rate) < 0) {
        why = std::string("the sound converter refused it: ") + SDL_GetError();
        return false;
    }
    size_t whole = bytes - bytes % frameBytes;
    if (whole == 0) {
        why = "no sound data (less than one sample of every channel)";
        return false;
    }
    std::vector<uint8_t> buffer(whole * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(buffer.data(), data, whole);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(whole);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        why = std::string("the sound converter failed: ") + SDL_GetError();
        return false;
    }
    size_t outBytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : whole;
    out.resize(outBytes / 2);
    if (!out.empty()) std::memcpy(out.data(), buffer.data(), out.size() * 2);
    return true;
}

// Every chunk must end inside the file: SDL's reader sizes its buffer by the data chunk's declared
// length, so a damaged header could ask for gigabytes.
bool ChunksFit(const std::vector<uint8_t>& b) {
    for (size_t p = 12; p + 8 <= b.size();) {
        uint32_t len = static_cast<uint32_t>(b[p + 4] | b[p + 5] << 8 | b[p + 6] << 16) | static_cast<uint32_t>(b[p + 7]) << 24;
        size_t body = p + 8;
        if (len > b.size() - body) return false;
        p = body + len + (len & 1);
    }
    return true;
}

bool DecodeWav(const std::vector<uint8_t>& bytes, int rate, std::vector<int16_t>& out, std::string& why) {
    if (!ChunksFit(bytes)) {
        why = "a WAV file that cannot be read: a chunk runs past the end of the file";
        return false;
    }
    SDL_AudioSpec layout{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &layout, &data, &length)) {
        why = std::string("a WAV file that cannot be read: ") + SDL_GetError();
        return false;
    }
    bool ok = Convert(data, length, layout.format, layout.channels, layout.freq, rate, out, why);
    SDL_FreeWAV(data);
    return ok;
}

// The Vorbis decoder's own memory (its codebooks and set-up tables) comes from one block of this
// size: a header that asks for more is refused rather than obeyed. Ordinary files need a few
// hundred kilobytes.
constexpr int kVorbisWorkBytes = 4 << 20;

bool DecodeVorbis(const std::vector<uint8_t>& bytes, int rate, std::vector<int16_t>& out, std::string& why) {
    why = "an Ogg Vorbis file that cannot be decoded";
    std::vector<char> work(kVorbisWorkBytes);
    stb_vorbis_alloc alloc{work.data(), kVorbisWorkBytes};
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, &alloc);
    if (!v) return false;
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    const int channels = info.channels;
    const int freq = static_cast<int>(info.sample_rate);
    if (channels < 1 || channels > 8 || freq < 1000 || freq > 384000) {
        stb_vorbis_close(v);
        why = "a layout of " + std::to_string(channels) + " channels at " + std::to_string(freq) + " Hz";
        return false;
    }
    // decoded a packet at a time, never past the longest clip taken
    const size_t most = static_cast<size_t>(kLongestClipSeconds * freq) * static_cast<size_t>(channels);
    std::vector<short> samples;
    short packet[8192];
    for (;;) {
        int frames = stb_vorbis_get_frame_short_interleaved(v, channels, packet, static_cast<int>(std::size(packet)));
        if (frames <= 0) break;
        const size_t n = static_cast<size_t>(frames) * static_cast<size_t>(channels);
        if (samples.size() + n > most) {
            stb_vorbis_close(v);
            why = "longer than " + std::to_string(static_cast<int>(kLongestClipSeconds)) + " seconds";
            return false;
        }
        samples.insert(samples.end(), packet, packet + n);
    }
    stb_vorbis_close(v);
    return Convert(samples.data(), samples.size() * sizeof(short), AUDIO_S16SYS, channels, freq, rate, out, why);
}
}  // namespace

bool DecodeClip(const std::vector<uint8_t>& bytes, int rate, std::vector<int16_t>& out, std::string& why) {
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        why = "too large a file";
        return false;
    }
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
        return DecodeWav(bytes, rate, out, why);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return DecodeVorbis(bytes, rate, out, why);
    why = "neither a WAV nor an Ogg Vorbis file";
    return false;
}
