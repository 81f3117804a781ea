#include "kit/services/CSVTable.h"

#include <unordered_set>

#include "kit/services/MyLogger.h"

std::optional<CSVTable::Line> CSVTable::GetLine(const std::string& key) const {
    if (!contentDict.count(key)) {
        MyLogger::LogError(name + " 表中不存在 " + key + " 数据！");
        return std::nullopt;
    }
    return Build(key);
}

std::optional<CSVTable::Line> CSVTable::GetLine(int32_t key) const {
    // "{0} 表中不存在 {1} 数据！" with the name and the number: the same text as above.
    return GetLine(std::to_string(key));
}

std::optional<CSVTable::Line> CSVTable::Build(const std::string& key) const {
    const std::vector<std::string>& cells = contentDict.at(key);
    Line line;
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < header.size(); ++i) {
        if (!seen.insert(header[i]).second) continue;  // a repeated column name: the first one serves
        if (i < cells.size()) line.emplace(header[i], cells[i]);
    }
    return line;
}
