// The player's sound choice lives in the program's own settings file beside the save, not in the
// preference store: missing reads as sound on, a choice is written and read back by the next run,
// other settings in the file stay, and a damaged file is one warning and sound on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "platform/audio/SoundPlayer.h"
#include "platform/audio/SoundSettings.h"
#include "platform/base/App.h"
#include "support/Harness.h"

namespace {
struct SoundSettingsTest : ::testing::Test {
    Harness h;
    std::string folder, before;
    void SetUp() override {
        before = App::DataFolder();
        folder = ::testing::TempDir() + "sound-settings-" + std::to_string(::getpid());
        std::filesystem::remove_all(folder);
        App::SetDataFolderOverride(folder);
    }
    void TearDown() override {
        SoundPlayer::SetMuted(false);
        std::filesystem::remove_all(folder);
        App::SetDataFolderOverride(before);
    }
    void WriteFile(const std::string& text) {
        std::filesystem::create_directories(folder);
        std::ofstream(SoundSettings::FilePath()) << text;
    }
    std::string ReadFile() {
        std::ifstream in(SoundSettings::FilePath());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};
}  // namespace

TEST_F(SoundSettingsTest, AChoiceIsRememberedInTheProgramsOwnFile) {
    EXPECT_FALSE(SoundSettings::StoredMuted()) << "no file: sound on";
    SoundSettings::Toggle();
    EXPECT_TRUE(SoundPlayer::muted());
    EXPECT_EQ(SoundSettings::FilePath(), folder + "/settings.json");
    EXPECT_EQ(ReadFile(), "{\"sound\":false}\n");
    EXPECT_TRUE(SoundSettings::StoredMuted()) << "what the next run reads";
    SoundSettings::Toggle();
    EXPECT_FALSE(SoundSettings::StoredMuted());
    EXPECT_FALSE(std::filesystem::exists(SoundSettings::FilePath() + ".new"));
}

TEST_F(SoundSettingsTest, OtherSettingsStayAndADamagedFileReadsAsSoundOn) {
    WriteFile("{\"language\": \"en\", \"sound\": true}");
    SoundSettings::SetMuted(true);
    EXPECT_EQ(ReadFile(), "{\"language\":\"en\",\"sound\":false}\n");

    struct Case {
        const char* text;
        const char* warning;
    };
    for (Case c : {Case{"{\"sound\": fals", "is not a JSON object"}, Case{"[1, 2]", "is not a JSON object"},
                   Case{"{\"sound\": \"off\"}", "is not true or false"}}) {
        WriteFile(c.text);
        EXPECT_FALSE(SoundSettings::StoredMuted()) << c.text;
        EXPECT_TRUE(h.Logged(LogLevel::Warning, c.warning)) << c.text;
        EXPECT_EQ(ReadFile(), c.text) << "left as it is until the next choice";
    }
    SoundSettings::SetMuted(true);
    EXPECT_TRUE(SoundSettings::StoredMuted()) << "the next choice replaces the damaged file";
}
