// The platform log: information, warning and error lines to the console and to a file in the
// user's data folder, written in every build. Tests capture it to assert on the system's own texts.
#pragma once
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

// Starts writing to <folder>/log.txt besides the console (the program calls this once it knows
// the data folder). Safe to call again with another folder.
void OpenFile(const std::string& folder);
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
