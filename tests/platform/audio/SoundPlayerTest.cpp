// Sound effects through SDL's silent driver: the game's clips load and play, damaged or missing
// clips are named in one line and stay silent, muting keeps the game going.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/SoundPlayer.h"
#include "platform/base/App.h"
#include "support/Harness.h"

namespace {
// Plays clips by name through the static sound player and checks three things for each: what Play
// returns, whether the play count rises and what is logged. The fixture starts the player on the
// dummy output before a test and stops it afterwards. The player, its mute flag and the asset
// folder are shared by the whole process, so teardown also puts the flag and the folder back.
// Small WAV files are built byte by byte in a temporary asset folder, to which the app is then
// pointed. One test stands outside the fixture, because it needs a player that was not started.
struct SoundPlayerTest : ::testing::Test {
    Harness h;
    void SetUp() override {
        App::SetAssetFolder(SALON_ASSET_DIR);
        SoundPlayer::Start(SoundPlayer::Output::Dummy, false);
    }
    void TearDown() override {
        SoundPlayer::Stop();
        SoundPlayer::SetMuted(false);
        App::SetAssetFolder(SALON_ASSET_DIR);
    }
};

void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    // An ofstream does not create missing folders and fails silently, so the parents come first.
    // The temporary stream closes at the end of its statement, so the bytes are on disk when this
    // returns.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Lowest byte first, as WAV stores numbers: 22050 is 0x5622 and becomes 22 56 00 00. The braces
// build the string from a list of chars, so zero bytes count towards its length.
std::string U32(uint32_t v) { return {char(v & 255), char(v >> 8 & 255), char(v >> 16 & 255), char(v >> 24)}; }
std::string U16(uint16_t v) { return {char(v & 255), char(v >> 8)}; }
// A WAV file with one format chunk and four samples.
std::string Wav(uint16_t channels, uint32_t rate, uint16_t bits) {
    // The format chunk's 16 bytes: PCM tag, channels, sample rate, bytes per second, bytes per
    // frame, bits. Mono 22050 Hz at 16 bits gives 44100 bytes a second and 2 a frame.
    std::string fmt = U16(1) + U16(channels) + U32(rate) + U32(rate * channels * bits / 8) +
                      U16(static_cast<uint16_t>(channels * bits / 8)) + U16(bits);
    std::string data(8, '\0');
    std::string body = "WAVE" + std::string("fmt ") + U32(16) + fmt + "data" + U32(8) + data;
    // The RIFF size leaves out its own eight-byte header: 4 + 8 + 16 + 8 + 8 = 44 here, in a file
    // of 52 bytes.
    return "RIFF" + U32(static_cast<uint32_t>(body.size())) + body;
}
}  // namespace

TEST_F(SoundPlayerTest, EveryGameSoundPlaysOnTheSilentDriver) {
    ASSERT_TRUE(SoundPlayer::open()) << "SDL's dummy driver opens without a sound card";
    int before = SoundPlayer::playCount();
    for (const char* name : {"Snip", "Coin", "Purchase", "Refused", "Guest"}) EXPECT_TRUE(SoundPlayer::Play(name)) << name;
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(SoundPlayer::Play("Snip")) << "more plays than voices take the oldest";
    EXPECT_EQ(SoundPlayer::playCount(), before + 17);
    EXPECT_FALSE(h.Logged(LogLevel::Warning, "sound "));
}

TEST_F(SoundPlayerTest, BadClipsAreNamedOnceAndStaySilent) {
    std::filesystem::path dir = h.TempFolder();
    std::filesystem::path audio = dir / "Resources" / "Audio";
    WriteFile(audio / "Text.wav", "this is not a sound");
    WriteFile(audio / "Stereo.wav", Wav(2, 44100, 16));
    // Thirty bytes end inside the format chunk, ten bytes into its sixteen, so the RIFF and WAVE
    // marks are present but the format is incomplete.
    WriteFile(audio / "Cut.wav", Wav(1, 22050, 16).substr(0, 30));
    // what a hostile or broken asset folder may hold in place of a clip
    std::filesystem::create_symlink("/etc/passwd", audio / "Passwd.wav");
    std::filesystem::create_symlink("/dev/zero", audio / "Zero.wav");
    // Opening a pipe for reading blocks while nobody writes to it, so a player that did not check
    // the file's type first would hang here.
    ASSERT_EQ(::mkfifo((audio / "Pipe.wav").c_str(), 0600), 0);
    std::filesystem::create_directory(audio / "Folder.wav");
    // The comma runs WriteFile first, since resize_file needs an existing file. 200u << 20 is
    // 209715200 bytes, well over the limit of 16777216 named below.
    std::filesystem::resize_file((WriteFile(audio / "Huge.wav", ""), audio / "Huge.wav"), 200u << 20);  // sparse
    WriteFile(audio / "Noise.ogg", "OggS and then nothing a decoder could read");
    App::SetAssetFolder(dir.string());
    struct Case {
        const char* name;
        const char* why;
    };
    for (Case c : {Case{"Missing", "No such file or directory"}, Case{"Text", "neither a WAV nor an Ogg Vorbis file"},
                   Case{"Cut", "a WAV file that cannot be read"}, Case{"Noise", "an Ogg Vorbis file that cannot be decoded"},
                   Case{"Passwd", "it resolves outside the asset folder"}, Case{"Zero", "it is not a regular file"},
                   Case{"Pipe", "it is not a regular file"}, Case{"Folder", "it is not a regular file"},
                   Case{"Huge", "it is larger than 16777216 bytes"}, Case{"../Audio/Text", "not a clip's name"}}) {
        EXPECT_FALSE(SoundPlayer::Play(c.name)) << c.name;
        EXPECT_TRUE(h.Logged(LogLevel::Warning, std::string("sound ") + c.name + " (")) << c.name;
        EXPECT_TRUE(h.Logged(LogLevel::Warning, c.why)) << c.name;
        // Without this the first play's warning would still be in the capture, and the check that
        // the second play says nothing would fail.
        Log::ClearCapture();
        EXPECT_FALSE(SoundPlayer::Play(c.name));
        EXPECT_FALSE(h.Logged("sound ")) << c.name << ": said once";
    }
    // Stereo.wav lies in the same temporary folder as the bad clips, so this also shows that the
    // refusals above do not come from the folder itself.
    EXPECT_TRUE(SoundPlayer::Play("Stereo")) << "a stereo 44.1 kHz clip is converted, not refused";
}

TEST_F(SoundPlayerTest, MutingKeepsCountingPlays) {
    SoundPlayer::SetMuted(true);
    EXPECT_TRUE(SoundPlayer::muted());
    int before = SoundPlayer::playCount();
    EXPECT_TRUE(SoundPlayer::Play("Coin"));
    EXPECT_EQ(SoundPlayer::playCount(), before + 1);
    SoundPlayer::SetMuted(false);
    EXPECT_FALSE(SoundPlayer::muted());
}

TEST(SoundPlayerWithoutOutput, PlaysAreCountedAndNothingIsOpened) {
    // No fixture runs here, so the test stops the player itself and does not depend on which tests
    // ran before it.
    SoundPlayer::Stop();
    EXPECT_FALSE(SoundPlayer::open());
    int before = SoundPlayer::playCount();
    EXPECT_TRUE(SoundPlayer::Play("Snip"));
    EXPECT_EQ(SoundPlayer::playCount(), before + 1);
}
