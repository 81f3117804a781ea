#include "kit/services/MyLogger.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "platform/base/App.h"
#include "platform/base/Log.h"

namespace {
// The last filter compiled. Callers pass the same filter over and over, so one entry is enough.
struct FilterCache {
    std::string filter;
    pcre2_code* code = nullptr;
    pcre2_match_data* match = nullptr;
    bool valid = false;

    ~FilterCache() { Clear(); }

    void Clear() {
        pcre2_match_data_free(match);
        pcre2_code_free(code);
        match = nullptr;
        code = nullptr;
        valid = false;
    }

    void Compile(const std::string& text) {
        Clear();
        filter = text;
        int error = 0;
        PCRE2_SIZE offset = 0;
        // Messages are UTF-8; one that is not still gets a plain answer instead of an error.
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), PCRE2_UTF | PCRE2_MATCH_INVALID_UTF,
                             &error, &offset, nullptr);
        if (!code) {
            PCRE2_UCHAR why[256];
            pcre2_get_error_message(error, why, sizeof why);
            // Said once per bad filter, since the cache keeps it.
            Log::Warning("MyLogger: filter \"" + text + "\" is not a valid regular expression (" +
                         reinterpret_cast<const char*>(why) + " at offset " + std::to_string(offset) +
                         "); its messages are not written");
            return;
        }
        match = pcre2_match_data_create_from_pattern(code, nullptr);
        valid = match != nullptr;
    }

    bool Matches(const std::string& message, const std::string& text) {
        if (text != filter) Compile(text);  // the cache starts with "", which never reaches here
        if (!valid) return false;
        int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(message.data()), message.size(), 0, 0, match, nullptr);
        return rc >= 0;
    }
};

void Write(LogLevel level, const std::string& message, const std::string& filter) {
    if (!App::IsDebugBuild()) return;
    if (!filter.empty()) {
        thread_local FilterCache cache;  // a compiled filter per thread: worlds on two threads log at once
        if (!cache.Matches(message, filter)) return;
    }
    Log::Write(level, message);
}
}  // namespace

void MyLogger::Log(const std::string& message, const std::string& filter) { Write(LogLevel::Info, message, filter); }
void MyLogger::LogWarning(const std::string& message, const std::string& filter) {
    Write(LogLevel::Warning, message, filter);
}
void MyLogger::LogError(const std::string& message, const std::string& filter) {
    Write(LogLevel::Error, message, filter);
}
