/*
 * Turns comma-separated text assets into tables whose rows are found by key, and keeps those
 * tables by file name. LoadTable cuts the text into lines, takes the first uncommented one as the
 * header, builds each later row's key from the starred columns, and registers the result as its
 * last step. Rows are collected in a separate table until then, so a load that returns early
 * leaves a registered table untouched.
 */
#include "kit/services/CSVLoader.h"
#include "platform/object/WorldLocal.h"

#include <string_view>
#include <unordered_set>
#include <vector>

#include "kit/services/MyLogger.h"
#include "platform/scene/Resources.h"
#include "platform/scene/TextAsset.h"

namespace {
// The cells are views into the line's text and last only as long as it does. There is one more
// cell than there are commas: "a,,b" gives "a", "" and "b", and "a," ends with an empty cell.
std::vector<std::string_view> SplitCells(std::string_view line) {
    std::vector<std::string_view> cells;
    for (size_t from = 0;;) {
        size_t at = line.find(',', from);
        if (at == std::string_view::npos) {
            cells.push_back(line.substr(from));
            return cells;
        }
        cells.push_back(line.substr(from, at - from));
        from = at + 1;
    }
}

// Every line between CR and LF characters; a CR LF pair leaves an empty line, skipped like any other.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t from = 0;
    // The index runs one past the last character so that a final line without a line break is
    // stored too. In "a\r\nb" the pieces are "a" at 0, nothing at 2, and "b" at 3.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            if (i > from) lines.push_back(text.substr(from, i - from));
            from = i + 1;
        }
    }
    return lines;
}

// A text shorter than the prefix is cut at its own length and so compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
}  // namespace

CSVLoader& CSVLoader::Instance() {
    return WorldLocal<CSVLoader>([] { return new CSVLoader(); });
}

void CSVLoader::LoadTable(const std::string& path, const std::string& fileName) {
    // An empty folder means the root of the store (a leading "/" would make the path absolute).
    std::string assetPath = path.empty() ? fileName : path + "/" + fileName;
    std::string shown = "Resource/" + assetPath + ".csv";

    std::string why;
    // The result is null both for a failed load and for an asset of another type.
    auto* asset = dynamic_cast<TextAsset*>(Resources::TryLoad(assetPath, &TextAsset::StaticType(), why));
    if (!asset) {
        MyLogger::LogError("Table " + fileName + ": cannot load " + shown + " (" + (why.empty() ? "not a text asset" : why) +
                           "); nothing registered");
        return;
    }

    auto table = std::make_unique<CSVTable>();
    table->name = fileName;
    table->path = path;
    std::vector<size_t> keyColumns;
    bool headerRead = false;
    for (std::string_view line : SplitLines(asset->text)) {
        if (!headerRead) {
            if (StartsWith(line, "##")) continue;
            headerRead = true;
            std::unordered_set<std::string> names;
            for (std::string_view cell : SplitCells(line)) {
                std::string column(cell);
                if (StartsWith(cell, "*")) {
                    // The column is appended further down, so the header's present size is its
                    // index: "*id,name,*lv" gives key columns 0 and 2.
                    keyColumns.push_back(table->header.size());
                    std::erase(column, '*');
                }
                if (!names.insert(column).second)
                    MyLogger::LogError("Table " + fileName + ": the column \"" + column + "\" appears twice in the header of " +
                                       shown + "; rows give the cell of its first column");
                // A repeated name is appended as well, which keeps header positions in step with
                // the cells of the rows.
                table->header.push_back(std::move(column));
            }
            if (keyColumns.empty()) {
                MyLogger::LogError("Table " + fileName + " 的键值不存在！请检查 " + shown);
                // Without a key column no row can be stored. Reading stops, but the table is still
                // registered below, with its header and no rows.
                break;
            }
            continue;
        }
        std::vector<std::string_view> cells = SplitCells(line);
        std::string key;
        size_t missing = SIZE_MAX;
        // Key cells are joined in column order with nothing between them: with columns 0 and 2
        // starred, the row "7,x,3" gets the key "73". A row too short for a key column is dropped,
        // while one lacking only other cells is kept.
        for (size_t column : keyColumns) {
            if (column >= cells.size()) {
                missing = column;
                break;
            }
            key += cells[column];
        }
        if (missing != SIZE_MAX) {
            MyLogger::LogError("Table " + fileName + ": a row of " + shown + " has no cell for the key column \"" +
                               table->header[missing] + "\" and is skipped, row ==> " + std::string(line));
            continue;
        }
        if (table->contentDict.count(key)) {
            MyLogger::LogError("报错键值==》" + key + ",报错数据==>" + std::string(line));
            continue;
        }
        table->contentDict.emplace(key, std::vector<std::string>(cells.begin(), cells.end()));
        // The map holds its own copy of the key, so this one can be moved from. Rejected rows
        // never get here, so the field names a stored row.
        table->lastLineKey = std::move(key);
    }
    if (!headerRead) {
        MyLogger::LogError("Table " + fileName + ": " + shown + " holds no header line; nothing registered");
        return;
    }

    auto it = tables.find(fileName);
    if (it == tables.end()) {
        tables.emplace(fileName, std::move(table));
        return;
    }
    // Only a change of folder is worth a warning; reloading from the same folder is a plain
    // refresh.
    if (it->second->path != path)
        MyLogger::LogWarning("Table " + fileName + " from " + shown + " replaces the one loaded from Resource/" +
                             (it->second->path.empty() ? "" : it->second->path + "/") + fileName + ".csv");
    *it->second = std::move(*table);  // in place: pointers handed out earlier see the new rows
}

CSVTable* CSVLoader::Table(const std::string& name) const {
    if (tables.empty()) {
        MyLogger::Log("当前未载入任何表格");
        return nullptr;
    }
    auto it = tables.find(name);
    if (it != tables.end()) return it->second.get();
    MyLogger::Log("当前未载入 " + name + " 表格");
    return nullptr;
}
