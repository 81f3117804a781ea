/*
 * Checks that a message is written at the level of the call only when the filter, a regular
 * expression, is found somewhere in it. The cases cover anchors, inline flags, multi-byte
 * characters, patterns that do not compile, and text that is not UTF-8. Results are read from the
 * log's capture buffer, which is shared by the whole process, so it has to be cleared before each
 * count.
 */
#include <gtest/gtest.h>

#include "kit/services/MyLogger.h"
#include "platform/base/App.h"
#include "platform/base/Log.h"

namespace {
class MyLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        App::SetDebugBuild(true);
        Log::ClearCapture();
    }
    // The debug flag is global, so a test that switches it off must not leave it off for the next
    // one.
    void TearDown() override { App::SetDebugBuild(true); }
};

TEST_F(MyLoggerTest, WritesAtItsLevelWhenTheFilterIsFoundInTheMessage) {
    struct Case {
        const char* filter;
        const char* message;
        bool written;
    };
    const Case cases[] = {
        {"", "anything at all", true},
        {"gold", "CurrentGold gold 300", true},
        {"Gold$", "CurrentGold gold", false},
        {"^level", "next level 3", false},
        {"level \\d+", "next level 12", true},
        {"(?i)GOLD", "gold", true},
        {"GOLD", "gold", false},
        {"不存在", "不存在键值为 Salon_X 的内容!", true},
        {"^.$", "金", true},  // one character, not three bytes
        {"^...$", "金", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("filter '") + c.filter + "' message '" + c.message + "'");
        Log::ClearCapture();
        MyLogger::Log(c.message, c.filter);
        MyLogger::LogWarning(c.message, c.filter);
        MyLogger::LogError(c.message, c.filter);
        if (!c.written) {
            EXPECT_TRUE(Log::Captured().empty());
            continue;
        }
        ASSERT_EQ(Log::Captured().size(), 3u);
        const LogLevel levels[] = {LogLevel::Info, LogLevel::Warning, LogLevel::Error};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Log::Captured()[i].level, levels[i]);
            EXPECT_EQ(Log::Captured()[i].text, c.message);
        }
    }
}

TEST_F(MyLoggerTest, ReleaseBuildWritesNothing) {
    App::SetDebugBuild(false);
    // "(" is no valid pattern, so the empty capture also shows that a release build gives no
    // warning about a bad filter.
    for (const char* filter : {"", "gold", "("}) {
        MyLogger::Log("gold", filter);
        MyLogger::LogWarning("gold", filter);
        MyLogger::LogError("gold", filter);
    }
    EXPECT_TRUE(Log::Captured().empty());
}

TEST_F(MyLoggerTest, BadFilterWritesNoMessageAndLaterFiltersStillWork) {
    // "(" is used three times and "[a-" once, yet at most two warnings may result: one for each
    // bad pattern, not one for each call.
    for (int i = 0; i < 3; ++i) MyLogger::LogError("message (with a paren", "(");
    MyLogger::Log("unbalanced", "[a-");
    EXPECT_FALSE(Log::CapturedContains("message (with a paren"));
    EXPECT_FALSE(Log::CapturedContains(LogLevel::Info, "unbalanced"));
    for (const LogLine& line : Log::Captured()) EXPECT_EQ(line.level, LogLevel::Warning);
    EXPECT_LE(Log::Captured().size(), 2u) << "at most one warning per bad filter";

    Log::ClearCapture();
    MyLogger::Log("valid again", "valid");
    MyLogger::Log("not written", "valid$");
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_EQ(Log::Captured()[0].text, "valid again");
}

TEST_F(MyLoggerTest, MessageThatIsNotUtf8DoesNotStopTheFilter) {
    // The bytes ff and fe never occur in valid UTF-8. The "silver" call shows that the filter is
    // still applied to such text and not just skipped.
    const std::string broken = std::string("gold \xff\xfe ") + "level";
    MyLogger::Log(broken, "level");
    MyLogger::Log(broken, "silver");
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_EQ(Log::Captured()[0].text, broken);
}
}  // namespace
