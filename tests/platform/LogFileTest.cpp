// The log file rotates by size: a long run keeps log.txt and a few older files of a few MB each,
// never one file growing without end, and no line is cut or merged across the turn-over. Debug
// lines reach the file only when asked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/Log.h"
#include "support/Harness.h"

TEST(LogFile, RotatesBySizeAndKeepsAFewWholeFiles) {
    Harness h;
    namespace fs = std::filesystem;
    const fs::path dir = h.TempFolder();
    Log::SetConsole(false);
    Log::SetCapture(false);
    Log::SetDebugLines(false);
    Log::OpenFile(dir.string());
    ASSERT_EQ(Log::FilePath(), (dir / "log.txt").string());
    const std::string filler(200, 'x');
    const size_t lines = (Log::kLogFileBytes * (Log::kLogFileKeep + 2)) / 240;
    for (size_t i = 0; i < lines; ++i) Log::Info("line " + std::to_string(i) + " " + filler);
    Log::Debug("Haptics: light impact");
    Log::Info("the last line");
    Log::CloseFile();
    Log::SetCapture(true);
    Log::SetDebugLines(true);

    EXPECT_TRUE(fs::exists(dir / "log.txt"));
    for (size_t k = 1; k <= Log::kLogFileKeep; ++k) {
        const fs::path old = dir / ("log." + std::to_string(k) + ".txt");
        ASSERT_TRUE(fs::exists(old)) << old;
        EXPECT_LE(fs::file_size(old), Log::kLogFileBytes) << old;
        std::ifstream in(old);
        std::string line;
        while (std::getline(in, line)) {
            ASSERT_NE(line.find("[info] line "), std::string::npos) << old << ": " << line;
            ASSERT_EQ(line.substr(line.size() - filler.size()), filler) << old << ": a cut line";
        }
    }
    EXPECT_FALSE(fs::exists(dir / ("log." + std::to_string(Log::kLogFileKeep + 1) + ".txt")));
    std::ifstream current(dir / "log.txt");
    std::string text((std::istreambuf_iterator<char>(current)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("the last line"), std::string::npos);
    EXPECT_EQ(text.find("Haptics: light impact"), std::string::npos) << "debug lines are off";
}
