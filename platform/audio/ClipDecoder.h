// Sound clips from file bytes: WAV in any layout SDL reads (PCM of 8 to 32 bits, float, ADPCM,
// a-law and mu-law; any rate, any number of channels) and Ogg Vorbis (stb_vorbis from Debian's
// libstb), converted to the mixer's 16-bit mono at its rate.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Decodes `bytes` into 16-bit mono samples at `rate` Hz; false with `why` naming what is wrong
// (not a sound file, damaged, or a layout nothing here reads).
bool DecodeClip(const std::vector<uint8_t>& bytes, int rate, std::vector<int16_t>& out, std::string& why);
