/*
 * Runs text commands by looking up their first word in a map of handlers. RunCommand cuts its text
 * at ";" and passes each piece to RunSingleCommand, which cuts at blanks, takes the first part as
 * the word and hands the rest to the handler. A failed piece does not stop those after it.
 */
#include "kit/services/CommandRunner.h"
#include "platform/object/WorldLocal.h"

#include "kit/services/MyLogger.h"

namespace {
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        size_t at = s.find(sep, from);
        out.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return out;
        from = at + 1;
    }
}
}  // namespace

CommandRunner& CommandRunner::Instance() {
    return WorldLocal<CommandRunner>([] { return new CommandRunner(); });
}

bool CommandRunner::RegisterCommand(const std::string& command, Handler runner) {
    if (registerCommandDict.count(command)) {
        MyLogger::LogWarning(command + " 命令注册失败！存在同名命令!");
        return false;
    }
    registerCommandDict.emplace(command, std::move(runner));
    return true;
}

bool CommandRunner::RunSingleCommand(const std::string& command) {
    if (command.empty()) {
        MyLogger::LogError("无法执行空命令！");
        return false;
    }
    // Every blank separates, so "go  1" with two blanks passes the arguments "" and "1", and a
    // leading blank makes the word itself empty.
    std::vector<std::string> pieces = Split(command, ' ');
    std::string word = pieces.front();
    pieces.erase(pieces.begin());
    auto it = registerCommandDict.find(word);
    if (it == registerCommandDict.end()) {
        MyLogger::LogWarning(word + " 不存在该条命令!");
        return false;
    }
    it->second(pieces);
    return true;
}

bool CommandRunner::RunCommand(const std::string& command) {
    if (command.empty()) {
        MyLogger::LogError("无法执行空命令！");
        return false;
    }
    std::vector<std::string> pieces = Split(command, ';');
    int ok = 0, failed = 0;
    for (const std::string& piece : pieces) {
        if (RunSingleCommand(piece)) {
            MyLogger::Log("<>成功执行命令 " + piece);
            ++ok;
        } else {
            MyLogger::Log("><执行命令失败 " + piece);
            ++failed;
        }
    }
    MyLogger::Log("命令集执行完毕。成功执行 " + std::to_string(ok) + " 条，失败执行 " + std::to_string(failed) + " 条");
    // Splitting gives at least one piece, so true means that something ran: "a;" with a registered
    // "a" counts one success and one failure, and returns true.
    return failed != static_cast<int>(pieces.size());
}
