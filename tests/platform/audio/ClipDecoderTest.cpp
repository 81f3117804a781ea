// Sound clips in any WAV layout and in Ogg Vorbis come out as the mixer's 16-bit mono at its rate,
// the same length and loudness whatever the layout; damaged files are refused with their reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/ClipDecoder.h"
#include "support/Harness.h"

namespace {
// The rate every clip is decoded to here. With kSeconds it gives the expected length, 0.5 * 22050
// = 11025 samples, whatever rate the source had.
constexpr int kMixRate = 22050;
constexpr double kSeconds = 0.5;
constexpr double kLoudness = 0.5;  // of full scale

// Writes the lowest bytes of v first, the byte order of WAV files. Negative samples arrive
// converted to unsigned, and their low bytes are still the right two's complement: -2 in two bytes
// is FE FF.
void Put(std::vector<uint8_t>& b, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Half a second of a 440 Hz sine at half of full scale, in the given WAV layout (format 1: PCM,
// 3: IEEE float), the same on every channel.
std::vector<uint8_t> SineWav(int format, int channels, int rate, int bits) {
    std::vector<uint8_t> data;
    int frames = static_cast<int>(kSeconds * rate);
    for (int f = 0; f < frames; ++f) {
        double x = kLoudness * std::sin(2 * M_PI * 440.0 * f / rate);
        for (int c = 0; c < channels; ++c) {
            // Float samples are written as four bytes whatever bits says, so format 3 must be used
            // with 32 bits for the header to match the data.
            if (format == 3) {
                float v = static_cast<float>(x);
                uint32_t u;
                std::memcpy(&u, &v, 4);
                Put(data, u, 4);
            } else if (bits == 8) {
                // WAV stores 8-bit samples unsigned with silence at 128; wider PCM samples are
                // signed around zero.
                Put(data, static_cast<uint8_t>(std::lround(128 + x * 127)), 1);
            } else {
                // The largest positive sample of this width, 32767 for 16 bits, so the sine peaks
                // at about 16383.
                double scale = std::ldexp(1.0, bits - 1) - 1;
                Put(data, static_cast<uint64_t>(std::llround(x * scale)), bits / 8);
            }
        }
    }
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own first eight bytes: 4 for "WAVE", 8 + 16 for the format
    // chunk, 8 for the data chunk's header, then the samples.
    Put(b, 4 + 8 + 16 + 8 + data.size(), 4);
    for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<uint8_t>(c));
    Put(b, 16, 4);
    Put(b, static_cast<uint64_t>(format), 2);
    Put(b, static_cast<uint64_t>(channels), 2);
    Put(b, static_cast<uint64_t>(rate), 4);
    // Bytes per second, then bytes per frame: stereo 16-bit at 44100 Hz gives 176400 and 4.
    Put(b, static_cast<uint64_t>(rate * channels * bits / 8), 4);
    Put(b, static_cast<uint64_t>(channels * bits / 8), 2);
    Put(b, static_cast<uint64_t>(bits), 2);
    for (char c : std::string("data")) b.push_back(static_cast<uint8_t>(c));
    Put(b, data.size(), 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

void ExpectTheSine(const std::vector<int16_t>& out) {
    // Resampling and encoding may shift the length a little, so 2 percent is allowed, about 220 of
    // 11025 samples.
    EXPECT_NEAR(static_cast<double>(out.size()), kSeconds * kMixRate, 0.02 * kSeconds * kMixRate);
    int peak = 0;
    for (int16_t s : out) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // The margin of 0.06 separates the right level from a mix that adds two channels up (1.0) or
    // loses half of the signal (0.25).
    EXPECT_NEAR(peak / 32767.0, kLoudness, 0.06);
}
}  // namespace

TEST(ClipDecoder, EveryWavLayoutBecomesMonoAtTheMixersRate) {
    struct Case {
        int format, channels, rate, bits;
    };
    // The rates cover unchanged, higher and lower sources as well as 48000 Hz, which is no whole
    // multiple of the target. The six-channel case checks that mixing down is not limited to
    // stereo.
    for (Case c : {Case{1, 1, 22050, 16}, Case{1, 2, 44100, 16}, Case{1, 1, 11025, 8}, Case{1, 2, 48000, 24},
                   Case{1, 1, 44100, 32}, Case{3, 2, 44100, 32}, Case{3, 6, 96000, 32}}) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.rate) + " Hz, " +
                     std::to_string(c.bits) + (c.format == 3 ? "-bit float" : "-bit PCM"));
        std::vector<int16_t> out;
        std::string why;
        ASSERT_TRUE(DecodeClip(SineWav(c.format, c.channels, c.rate, c.bits), kMixRate, out, why)) << why;
        ExpectTheSine(out);
    }
}

TEST(ClipDecoder, OggVorbisIsDecoded) {
    if (std::system("command -v oggenc >/dev/null 2>&1") != 0) GTEST_SKIP() << "oggenc (vorbis-tools) is missing";
    Harness h;
    std::filesystem::path dir = h.TempFolder();
    std::filesystem::path wav = dir / "sine.wav", ogg = dir / "sine.ogg";
    std::vector<uint8_t> bytes = SineWav(1, 2, 44100, 16);
    // The temporary stream closes the file at the end of this statement, so oggenc finds it
    // complete.
    std::ofstream(wav, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::string command = "oggenc -Q -o '" + ogg.string() + "' '" + wav.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream f(ogg, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> encoded((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<int16_t> out;
    std::string why;
    ASSERT_TRUE(DecodeClip(encoded, kMixRate, out, why)) << why;
    ExpectTheSine(out);
    encoded.resize(encoded.size() / 3);  // cut short: what was decoded is kept or the file refused, never a crash
    // Emptied so that samples of the full decode cannot be taken for the result of the shortened
    // file.
    out.clear();
    if (!DecodeClip(encoded, kMixRate, out, why)) {
        EXPECT_NE(why.find("Ogg Vorbis"), std::string::npos) << why;
    }
}

TEST(ClipDecoder, DamagedFilesAreRefusedWithTheirReason) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* why;
    };
    std::vector<uint8_t> wav = SineWav(1, 1, 22050, 16);
    std::vector<uint8_t> badFormat = wav;
    // In the 44-byte header SineWav writes, the format code starts at byte 20, the channel count
    // at 22 and the data length at 40. The edits below rely on these offsets.
    badFormat[20] = 0x55;  // an unknown encoding
    std::vector<uint8_t> zeroChannels = wav;
    zeroChannels[22] = 0;
    // a format chunk and an empty data chunk (found by the clip reader's fuzz target)
    const std::vector<uint8_t> noData = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                         1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xac, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a',
                                         0, 0, 0, 0};
    // three channels of 16 bits (six bytes a frame) and four bytes of data: less than one frame
    std::vector<uint8_t> partFrame = noData;
    partFrame[22] = 3;
    // The data length has to agree with the four bytes appended next, so that the short frame is
    // the only thing wrong with the data.
    partFrame[40] = 4;
    partFrame.insert(partFrame.end(), {0, 0xff, 0xe9, 0xce});
    // Each case gets past a different point: no signature at all, a RIFF header without chunks, a
    // cut at byte 30 inside the format chunk, bad fields, no complete frame, and an "OggS" start
    // followed by nonsense.
    for (const Case& c : {Case{{}, "neither a WAV nor an Ogg Vorbis file"},
                          Case{{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "a WAV file that cannot be read"},
                          Case{std::vector<uint8_t>(wav.begin(), wav.begin() + 30), "a WAV file that cannot be read"},
                          Case{badFormat, "a WAV file that cannot be read"},
                          Case{zeroChannels, "a WAV file that cannot be read"},
                          Case{noData, "no sound data"},
                          Case{partFrame, "no sound data"},
                          Case{{'O', 'g', 'g', 'S', 1, 2, 3}, "an Ogg Vorbis file that cannot be decoded"}}) {
        std::vector<int16_t> out;
        std::string why;
        EXPECT_FALSE(DecodeClip(c.bytes, kMixRate, out, why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}
