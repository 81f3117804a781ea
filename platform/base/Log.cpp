#include "platform/base/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>

namespace {
constexpr size_t kCaptureLimit = 20000;
// The file is buffered: warnings and errors reach it at once, other lines within about a second
// (at the next line or frame past that), and everything when the file closes, the process exits
// or a stop signal ends the run.
constexpr auto kFlushPeriod = std::chrono::seconds(1);
using Clock = std::chrono::steady_clock;

// The log is the process's: worlds on two threads write to it at once.
std::mutex& Writing() {
    static std::mutex writing;
    return writing;
}

struct LogState {
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool consoleOn = true;
    bool captureOn = true;
    bool debugLines = true;
    std::string filePath;
    LogLevel consoleLeast = LogLevel::Info;
    std::vector<LogLine> captured;

    // Lines in the file's buffer that have not been written out yet, since `since`.
    std::atomic<bool> unflushed{false};
    Clock::time_point since{};
    std::atomic<unsigned> dueChecks{0};  // FlushIfDue calls, of which every 32nd reads the clock

    LogState() {
        console = spdlog::stderr_color_st("salon");
        console->set_pattern("[%l] %v");
        console->set_level(spdlog::level::trace);
    }
    ~LogState() { FlushFile(); }
    void FlushFile() {
        if (file) file->flush();
        unflushed.store(false, std::memory_order_relaxed);
    }
};

LogState& State() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}
}  // namespace

namespace Log {
void Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(Writing());
    if (s.captureOn) {
        if (s.captured.size() >= kCaptureLimit)
            s.captured.erase(s.captured.begin(), s.captured.begin() + kCaptureLimit / 2);
        s.captured.push_back({level, std::string(text)});
    }
    if (level == LogLevel::Debug && !s.debugLines) return;
    if (s.consoleOn && level >= s.consoleLeast) s.console->log(ToSpd(level), "{}", text);
    if (!s.file) return;
    s.file->log(ToSpd(level), "{}", text);
    if (level >= LogLevel::Warning) {
        s.FlushFile();
    } else if (!s.unflushed.load(std::memory_order_relaxed)) {
        s.since = Clock::now();
        s.unflushed.store(true, std::memory_order_relaxed);
    } else if (Clock::now() - s.since >= kFlushPeriod) {
        s.FlushFile();
    }
}

void FlushIfDue() {
    LogState& s = State();
    if (!s.unflushed.load(std::memory_order_relaxed)) return;
    // A frame reads the clock only every so many calls while lines wait.
    if ((s.dueChecks.fetch_add(1, std::memory_order_relaxed) & 31) != 0) return;
    std::lock_guard<std::mutex> lock(Writing());
    if (s.unflushed.load(std::memory_order_relaxed) && Clock::now() - s.since >= kFlushPeriod) s.FlushFile();
}

void Flush() {
    LogState& s = State();
    std::lock_guard<std::mutex> lock(Writing());
    s.FlushFile();
}

void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }

void OpenFile(const std::string& folder) {
    LogState& s = State();
    std::string path = folder + "/log.txt";
    try {
        // Appends to the current file; past kLogFileBytes it becomes log.1.txt (the older ones move
        // up, the oldest beyond kLogFileKeep is removed) and a new log.txt starts.
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_st>(path, kLogFileBytes, kLogFileKeep);
        s.file = std::make_shared<spdlog::logger>("salon-file", std::move(sink));
        s.file->set_level(spdlog::level::trace);
        s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        s.file->flush_on(spdlog::level::off);  // flushed by Write, FlushIfDue and Flush
        s.filePath = path;
    } catch (const spdlog::spdlog_ex& e) {
        s.file.reset();
        s.filePath.clear();
        Write(LogLevel::Warning, std::string("log file could not be opened in ") + folder + ": " + e.what());
    }
}

const std::string& FilePath() { return State().filePath; }
void CloseFile() {
    Flush();
    State().file.reset();
    State().filePath.clear();
}
void SetDebugLines(bool on) { State().debugLines = on; }

void SetConsole(bool on) { State().consoleOn = on; }
void SetCapture(bool on) { State().captureOn = on; }
void SetConsoleLevel(LogLevel least) { State().consoleLeast = least; }

const std::vector<LogLine>& Captured() { return State().captured; }
void ClearCapture() { State().captured.clear(); }

bool CapturedContains(std::string_view fragment) {
    for (const LogLine& l : State().captured)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}
bool CapturedContains(LogLevel level, std::string_view fragment) {
    for (const LogLine& l : State().captured)
        if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
    return false;
}
}  // namespace Log
