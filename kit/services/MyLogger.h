// The kit's debug logger: writes to the platform log only in a debug build (App::IsDebugBuild)
// and only when the filter is "" or, read as a regular expression, is found somewhere in the message.
#pragma once
#include <string>

class MyLogger {
public:
    MyLogger() = delete;

    static void Log(const std::string& message, const std::string& filter = "");
    static void LogWarning(const std::string& message, const std::string& filter = "");
    static void LogError(const std::string& message, const std::string& filter = "");
};
