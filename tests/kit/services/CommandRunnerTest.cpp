// Named one-shot events and text command lines.
#include <gtest/gtest.h>

#include "kit/services/CommandRunner.h"
#include "kit/services/EventManager.h"
#include "support/Harness.h"

TEST(EventManager, ListenersRunOnceInOrderThenAreForgotten) {
    Harness h;
    std::vector<int> calls;
    auto& em = EventManager::Instance();
    auto twice = [&] { calls.push_back(2); };
    em.RegisterListener("evt-order", [&] { calls.push_back(1); });
    em.RegisterListener("evt-order", twice);
    em.RegisterListener("evt-order", twice);
    em.TriggerEvent("evt-order");
    em.TriggerEvent("evt-order");
    em.TriggerEvent("evt-none");
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
}

TEST(CommandRunner, LinesPiecesArgumentsAndSummary) {
    Harness h;
    auto& cr = CommandRunner::Instance();
    std::vector<std::vector<std::string>> seen;
    ASSERT_TRUE(cr.RegisterCommand("cr-echo", [&](const std::vector<std::string>& a) { seen.push_back(a); }));
    // The second registration is refused and the first handler stays, as the two recorded calls
    // further down show.
    EXPECT_FALSE(cr.RegisterCommand("cr-echo", [](const std::vector<std::string>&) {}));
    EXPECT_TRUE(h.Logged(LogLevel::Warning, "cr-echo 命令注册失败！存在同名命令!"));

    // Semicolons split this line into three pieces: two calls and the empty piece after the last
    // semicolon. The empty one counts as a failure, hence two successes and one failure in the
    // summary.
    EXPECT_TRUE(cr.RunCommand("cr-echo a;cr-echo  b;"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::vector<std::string>{"a"}));
    EXPECT_EQ(seen[1], (std::vector<std::string>{"", "b"})) << "two blanks give an empty first argument";
    EXPECT_TRUE(h.Logged(LogLevel::Error, "无法执行空命令！"));
    EXPECT_TRUE(h.Logged("<>成功执行命令 cr-echo a"));
    EXPECT_TRUE(h.Logged("><执行命令失败 "));
    EXPECT_TRUE(h.Logged("命令集执行完毕。成功执行 2 条，失败执行 1 条"));

    // A line succeeds when at least one of its pieces does, whatever the order.
    EXPECT_TRUE(cr.RunCommand("nope;cr-echo"));
    EXPECT_FALSE(cr.RunCommand("nope;nada"));
    EXPECT_TRUE(h.Logged(LogLevel::Warning, "nope 不存在该条命令!"));
    EXPECT_FALSE(cr.RunSingleCommand(""));
}
