// The loader and registry of CSV tables, one per world (made on first use). A table is the text
// asset at path + "/" + fileName in the resource store (Tables/Prices.csv for "Tables", "Prices"; the store keeps every path inside
// its root), registered under its file name. Format: lines end at every CR and every LF, empty
// lines are skipped; before the header, lines beginning with "##" are comments; the header is the
// first other line; cells are split at every comma with no quoting or trimming; header cells
// beginning with "*" are the key columns (every "*" of such a cell is removed). A row whose key is
// already present is rejected (the first stays). Main thread only.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "kit/services/CSVTable.h"

class CSVLoader {
public:
    static CSVLoader& Instance();

    // Loads, parses and registers one table. A file that cannot be loaded, or holds no header line,
    // is reported and registers nothing (a table loaded earlier under the name stays). Loading a
    // name again refreshes the registered table in place, so earlier pointers to it stay valid.
    void LoadTable(const std::string& path, const std::string& fileName);
    // The registered table, or null with a log line.
    CSVTable* Table(const std::string& name) const;

    // Forgets every table (tools and tests; the game never calls it). Pointers to them dangle.
    void UnloadAll() { tables.clear(); }

private:
    CSVLoader() = default;

    std::unordered_map<std::string, std::unique_ptr<CSVTable>> tables;
};
