// One comma-separated table loaded from the resource store: the header's column names, and every
// row under its key (the concatenation of its cells in the starred key columns). Rows are fetched
// as a new map from column name to cell text.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class CSVTable {
public:
    using Line = std::unordered_map<std::string, std::string>;

    std::string name;  // the file name it was loaded from, without folder
    std::string path;  // the folder it was loaded from
    // Column names in file order, key marks removed; empty until a header line has been read.
    std::vector<std::string> header;
    std::string lastLineKey;  // key of the last row stored
    // Row key -> every cell of the row in file order, key cells included.
    std::unordered_map<std::string, std::vector<std::string>> contentDict;

    // The row under `key` as column name -> cell text, or nothing (with an error line). A row
    // shorter than the header has no entry for the columns it lacks; a column name repeated in the
    // header gives the cell of its first column. Changing the result does not change the table.
    std::optional<Line> GetLine(const std::string& key) const;
    // The row whose key is the decimal text of `key` ("-5" for -5).
    std::optional<Line> GetLine(int32_t key) const;
    std::optional<Line> GetLastLine() const { return GetLine(lastLineKey); }

private:
    std::optional<Line> Build(const std::string& key) const;
};
