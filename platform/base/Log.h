// The platform log: debug, information, warning and error lines to the console and to a file in the
// user's state folder, written in every build (debug lines only in a development run). The file
// rotates by size: log.txt and at most kLogFileKeep older files of at most kLogFileBytes each.
// Tests capture it to assert on the system's own texts.
#pragma once
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {
constexpr size_t kLogFileBytes = 4 * 1024 * 1024;
constexpr size_t kLogFileKeep = 3;

void Debug(std::string_view text);
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

// Starts writing to <folder>/log.txt besides the console (the program calls this once it knows
// the state folder). Safe to call again with another folder. The file's path, or "" when none is open.
// The file is buffered: warnings and errors are written out at once, other lines within about a
// second, and all of them at CloseFile, at exit and before a stop signal ends the process.
void OpenFile(const std::string& folder);
const std::string& FilePath();
void CloseFile();
// Writes the file's buffered lines out now.
void Flush();
// Writes them out when the oldest has waited about a second (the world calls it every frame).
void FlushIfDue();
// Whether debug lines reach the console and the file (the capture keeps them always); on unless
// switched off (the program keeps them for --debug runs).
void SetDebugLines(bool on);
// Console output on or off (tests keep the console quiet and read the capture instead).
void SetConsole(bool on);
// The least level the console shows (the file and the capture keep every line).
void SetConsoleLevel(LogLevel least);

// Captured lines since the last ClearCapture, in order. Capture is on unless switched off (the
// programs switch it off: it is for the tests, and keeping lines allocates); it keeps the most
// recent lines only, so a long run does not grow without bound.
void SetCapture(bool on);
const std::vector<LogLine>& Captured();
void ClearCapture();
// True when some captured line contains `fragment` (and has `level`, when given).
bool CapturedContains(std::string_view fragment);
bool CapturedContains(LogLevel level, std::string_view fragment);
}  // namespace Log
