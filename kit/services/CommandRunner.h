// Text commands: a command word with blank-separated arguments, several lines joined by ";".
// Each result and a summary go to the kit's debug logger. A plain object, one per world, made on first use.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

class CommandRunner {
public:
    using Handler = std::function<void(const std::vector<std::string>&)>;
    static CommandRunner& Instance();

    // False (with a warning) when the word is registered already; the first handler stays.
    bool RegisterCommand(const std::string& command, Handler runner);
    // True when a handler ran.
    bool RunSingleCommand(const std::string& command);
    // True when at least one piece succeeded.
    bool RunCommand(const std::string& command);
    bool HasCommand(const std::string& command) const { return registerCommandDict.count(command) > 0; }
    // The registered command words, in byte order.
    std::vector<std::string> CommandNames() const {
        std::vector<std::string> names;
        for (const auto& entry : registerCommandDict) names.push_back(entry.first);
        return names;
    }

private:
    CommandRunner() = default;
    std::map<std::string, Handler> registerCommandDict;
};
