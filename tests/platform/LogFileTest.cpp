// The log file rotates by size: a long run keeps log.txt and a few older files of a few MB each,
// never one file growing without end, and no line is cut or merged across the turn-over. Debug
// lines reach the file only when asked for.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/StopSignal.h"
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

// The file is buffered, but what matters survives: a warning or an error is in the file as soon as
// it is written (with every line before it), a crashing process keeps it, and a run ended by a
// stop signal writes out every line before the signal ends it.
TEST(LogFile, WarningsAreWrittenAtOnceAndAStopSignalKeepsEveryLine) {
    Harness h;
    namespace fs = std::filesystem;
    auto read = [](const fs::path& file) {
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    struct Case {
        const char* name;
        void (*child)();
        int signal;                   // what ends the child
        std::vector<const char*> kept;
    };
    const Case cases[] = {
        {"a crash after a warning",
         [] {
             Log::Info("an ordinary line");
             Log::Warning("a warning line");
             std::abort();
         },
         SIGABRT, {"an ordinary line", "a warning line"}},
        {"a stop signal",
         [] {
             StopSignal::Install();
             Log::Info("a line before the signal");
             std::raise(SIGTERM);  // noted; the run winds down, then ends with it
             Log::Info("a line while winding down");
             StopSignal::RaiseAgain();
         },
         SIGTERM, {"a line before the signal", "a line while winding down"}},
    };
    for (const Case& c : cases) {
        const fs::path dir = fs::path(h.TempFolder()) / c.name;
        fs::create_directories(dir);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Log::SetConsole(false);
            Log::OpenFile(dir.string());
            c.child();
            _exit(3);  // not reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << c.name;
        EXPECT_EQ(WTERMSIG(status), c.signal) << c.name;
        const std::string text = read(dir / "log.txt");
        for (const char* line : c.kept) EXPECT_NE(text.find(line), std::string::npos) << c.name << ": " << line;
    }
    // In this process: an ordinary line is in the file once flushed, or once a warning follows it.
    const fs::path dir = fs::path(h.TempFolder()) / "here";
    fs::create_directories(dir);
    Log::SetConsole(false);
    Log::OpenFile(dir.string());
    Log::Info("first ordinary line");
    Log::Flush();
    EXPECT_NE(read(dir / "log.txt").find("first ordinary line"), std::string::npos);
    Log::Info("second ordinary line");
    Log::Error("an error line");
    const std::string text = read(dir / "log.txt");
    EXPECT_NE(text.find("second ordinary line"), std::string::npos);
    EXPECT_NE(text.find("an error line"), std::string::npos);
    Log::CloseFile();
}
