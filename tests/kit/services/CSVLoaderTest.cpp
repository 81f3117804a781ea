// CSV tables read from real files in the test resource store (tests/fixtures/Resources/Tables).
#include <gtest/gtest.h>

#include "kit/services/CSVLoader.h"
#include "kit/services/CSVTable.h"
#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/object/World.h"
#include "platform/scene/Resources.h"

namespace {
class CSVLoaderTest : public ::testing::Test {
protected:
    World world;
    WorldScope scope{world};
    void SetUp() override {
        App::SetDebugBuild(true);
        Log::SetConsole(false);
        Resources::SetRoot(std::string(SALON_TEST_FIXTURES) + "/Resources");
        // The loader is one shared instance that outlives a test, so tables of an earlier test
        // must go first. The log is cleared last, so nothing written while setting up is taken for
        // output of the test.
        CSVLoader::Instance().UnloadAll();
        Log::ClearCapture();
    }
    void TearDown() override {
        CSVLoader::Instance().UnloadAll();
        Resources::SetRoot("");
    }

    // Gives null when the file registered nothing, so callers assert on the result before using
    // it. The lookup goes by file name alone: after a failed reload it would return the table
    // loaded earlier under that name, whatever the folder.
    static CSVTable* Load(const std::string& file, const std::string& folder = "Tables") {
        CSVLoader::Instance().LoadTable(folder, file);
        return CSVLoader::Instance().Table(file);
    }
    // Copies just the lines of level Error, so information and warning lines don't disturb the
    // tests that expect exactly one error.
    static std::vector<LogLine> Errors() {
        std::vector<LogLine> out;
        for (const LogLine& l : Log::Captured())
            if (l.level == LogLevel::Error) out.push_back(l);
        return out;
    }
    static bool Logged(LogLevel level, std::string_view text) { return Log::CapturedContains(level, text); }
};

using Line = CSVTable::Line;
}  // namespace

// A numeric key is looked up by its decimal text, so 2 finds the same row as "2" and -5 the one
// stored under "-5".
TEST_F(CSVLoaderTest, RowsAreFetchedByKeyAsMapsOfColumnToCell) {
    CSVTable* t = Load("Prices");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "Prices");
    EXPECT_EQ(t->path, "Tables");
    EXPECT_EQ(t->header, (std::vector<std::string>{"id", "name", "price"}));
    EXPECT_EQ(t->GetLine("1"), (Line{{"id", "1"}, {"name", "Comb"}, {"price", "10"}}));
    EXPECT_EQ(t->GetLine(2), (Line{{"id", "2"}, {"name", "Scissors"}, {"price", "25"}})) << "the first row of a key stays";
    EXPECT_EQ(t->GetLine(-5)->at("name"), "Negative");
    EXPECT_EQ(t->GetLine("3")->at("name"), "剪刀");
    // The leading blank makes " 1" a key of its own beside "1", which is why both rows load
    // without a duplicate error.
    EXPECT_EQ(t->GetLine(" 1")->at("name"), "Blank key") << "cells are not trimmed";
    EXPECT_EQ(t->lastLineKey, "3");
    EXPECT_EQ(t->GetLastLine()->at("price"), "30");

    // The result is an optional that holds the map itself, so the write below changes this copy
    // and must not reach the table.
    auto copy = t->GetLine("1");
    (*copy)["price"] = "0";
    EXPECT_EQ(t->GetLine("1")->at("price"), "10") << "each call gives a new map";
}

TEST_F(CSVLoaderTest, CommentLinesCountOnlyBeforeTheHeader) {
    CSVTable* t = Load("Prices");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->contentDict.count("##id"), 0u) << "\"##id,name,price\" before the header is a comment";
    auto row = t->GetLine("## not a comment");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->at("name"), "after the header");
    // The rows behind the six keys are 1, 2, -5, 3, " 1" and "## not a comment"; the second row
    // with key 2 was rejected and adds nothing.
    EXPECT_EQ(t->contentDict.size(), 6u);
}

// Comparing header, rows and last key as wholes finds a stray carriage return anywhere. It would
// sit in the last column, turning the header "price" into "price\r" and the cell "30" into "30\r".
TEST_F(CSVLoaderTest, CrLfAndLfFilesLoadTheSameRows) {
    CSVTable* lf = Load("Prices");
    CSVTable* crlf = Load("PricesCrlf");
    ASSERT_NE(lf, nullptr);
    ASSERT_NE(crlf, nullptr);
    EXPECT_EQ(crlf->header, lf->header);
    EXPECT_EQ(crlf->contentDict, lf->contentDict);
    EXPECT_EQ(crlf->lastLineKey, lf->lastLineKey);
    EXPECT_EQ(crlf->GetLine("3")->at("price"), "30") << "no carriage return left in the last cell";
}

// The message carries the joined key and then the row's cells with their commas, so the offending
// line can be found in the file.
TEST_F(CSVLoaderTest, DuplicateKeysAreRejectedWithTheRowAsRead) {
    Load("Prices");
    EXPECT_TRUE(Logged(LogLevel::Error, "报错键值==》2,报错数据==>2,Duplicate,99"));

    CSVTable* t = Load("MultiKey");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->header, (std::vector<std::string>{"a", "b", "val"}));
    // The key is the text of the key cells in column order: 12 and 3 give "123", just as 1 and 23
    // would. Tables with several key columns must therefore avoid cells that join to the same
    // text.
    EXPECT_EQ(t->GetLine(123)->at("val"), "first") << "key cells are joined without separator";
    EXPECT_TRUE(Logged(LogLevel::Error, "报错键值==》123,报错数据==>12,3,second"));
    EXPECT_EQ(t->lastLineKey, "45") << "a rejected row does not move the last key";
    EXPECT_EQ(t->GetLastLine()->at("val"), "third");
}

TEST_F(CSVLoaderTest, StarsAreRemovedFromKeyCellsOnly) {
    CSVTable* t = Load("Stars");
    ASSERT_NE(t, nullptr);
    // The star inside "na*me" is part of an ordinary column name and stays, so cells of that
    // column are fetched with the star in the name.
    EXPECT_EQ(t->header, (std::vector<std::string>{"id", "na*me", "kind"}));
    EXPECT_EQ(t->GetLine("7x")->at("na*me"), "Star");
}

// Without a key column no row can be stored, yet the table is registered with its header. Callers
// get a table that isn't null and in which each lookup misses.
TEST_F(CSVLoaderTest, AHeaderWithoutKeyColumnsRegistersAnEmptyTable) {
    CSVTable* t = Load("NoKey");
    EXPECT_TRUE(Logged(LogLevel::Error, "Table NoKey 的键值不存在！请检查 Resource/Tables/NoKey.csv"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->header, (std::vector<std::string>{"id", "name"}));
    EXPECT_TRUE(t->contentDict.empty());
    // Drops the load error, so the message checked next can come only from the lookup.
    Log::ClearCapture();
    EXPECT_EQ(t->GetLine("1"), std::nullopt);
    EXPECT_TRUE(Logged(LogLevel::Error, "NoKey 表中不存在 1 数据！"));
}

// A failed table lookup has two messages: a general one while nothing at all is loaded, and one
// naming the table once another is there. The first check must therefore run before HeaderOnly is
// loaded, and the last one after it.
TEST_F(CSVLoaderTest, MissingRowsAndTablesAreReportedAndGiveNothing) {
    EXPECT_EQ(CSVLoader::Instance().Table("Prices"), nullptr);
    EXPECT_TRUE(Logged(LogLevel::Info, "当前未载入任何表格"));

    CSVTable* t = Load("HeaderOnly");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetLastLine(), std::nullopt);
    EXPECT_TRUE(Logged(LogLevel::Error, "HeaderOnly 表中不存在  数据！")) << "the empty key";
    EXPECT_EQ(t->GetLine(-5), std::nullopt);
    EXPECT_TRUE(Logged(LogLevel::Error, "HeaderOnly 表中不存在 -5 数据！"));

    EXPECT_EQ(CSVLoader::Instance().Table("Nothing"), nullptr);
    EXPECT_TRUE(Logged(LogLevel::Info, "当前未载入 Nothing 表格"));
}

TEST_F(CSVLoaderTest, BadFilesGiveOneClearMessageAndRegisterNothing) {
    // The message is searched for inside the logged text, so a case may give just its beginning,
    // as OnlyComments does.
    struct Case {
        const char* folder;
        const char* file;
        const char* message;
    };
    // The last two cases are about the form of the folder. "../Resources/Tables" leads back to the
    // very Prices file that other tests load, so its failure shows that such a path is refused
    // even though the file exists.
    const Case cases[] = {
        {"Tables", "NoSuchFile", "Table NoSuchFile: cannot load Resource/Tables/NoSuchFile.csv"},
        {"Tables", "Empty", "Table Empty: Resource/Tables/Empty.csv holds no header line; nothing registered"},
        {"Tables", "OnlyComments", "Table OnlyComments: Resource/Tables/OnlyComments.csv holds no header line"},
        {"../Resources/Tables", "Prices", "Table Prices: cannot load Resource/../Resources/Tables/Prices.csv"},
        {"/etc", "passwd", "Table passwd: cannot load Resource//etc/passwd.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case starts from an empty log; otherwise the second would already count two errors.
        Log::ClearCapture();
        CSVLoader::Instance().LoadTable(c.folder, c.file);
        std::vector<LogLine> errors = Errors();
        // The assertion ends the test when the count is wrong, because the next line reads
        // errors[0]. The text streamed here checks for an empty list itself, since it is built in
        // just that failing case.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0].text);
        EXPECT_NE(errors[0].text.find(c.message), std::string::npos) << errors[0].text;
        EXPECT_EQ(CSVLoader::Instance().Table(c.file), nullptr);
    }
}

TEST_F(CSVLoaderTest, ARowWithoutItsKeyCellIsSkippedAndTheRestLoads) {
    CSVTable* t = Load("ShortRows");
    ASSERT_NE(t, nullptr);
    std::vector<LogLine> errors = Errors();
    // One bad row costs one error and nothing else: the rows after it are still read.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("Table ShortRows: a row of Resource/Tables/ShortRows.csv has no cell for the key "
                                  "column \"sub\" and is skipped, row ==> 3"),
              std::string::npos)
        << errors[0].text;
    EXPECT_EQ(t->contentDict.size(), 3u);
    // Both id and sub are key columns, so 1 and 2 give the key "12".
    EXPECT_EQ(t->GetLine("12"), (Line{{"id", "1"}, {"sub", "2"}, {"name", "full"}, {"extra", "e"}}));
    // The missing columns are absent from the map, not present with an empty cell, so calling
    // at("name") on this row would throw.
    EXPECT_EQ(t->GetLine("45"), (Line{{"id", "4"}, {"sub", "5"}})) << "a short row lacks the columns it has no cell for";
    EXPECT_EQ(t->GetLine("67")->size(), 4u) << "cells beyond the header have no column name";
    // The table keeps all five cells as read, while GetLine pairs cells with the four header names
    // and so leaves the fifth out.
    EXPECT_EQ(t->contentDict.at("67").size(), 5u);
}

// The repeated name is an error in the log, but the table still loads. A map can hold "val" once,
// and the cell of the first such column wins.
TEST_F(CSVLoaderTest, ARepeatedColumnNameGivesItsFirstColumn) {
    CSVTable* t = Load("RepeatedColumn");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(Logged(LogLevel::Error, "the column \"val\" appears twice in the header of Resource/Tables/RepeatedColumn.csv"));
    EXPECT_EQ(t->GetLine("1"), (Line{{"id", "1"}, {"val", "a"}}));
}

// A UTF-8 byte order mark left in place would become part of the first header cell, and "id" would
// no longer match. The lookup by 1 also shows that the column still serves as the key.
TEST_F(CSVLoaderTest, AByteOrderMarkDoesNotHideTheFirstKeyColumn) {
    CSVTable* t = Load("Bom");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->header.front(), "id");
    EXPECT_EQ(t->GetLine(1)->at("value"), "one");
}

TEST_F(CSVLoaderTest, LoadingANameAgainRefreshesTheTableInPlace) {
    CSVTable* first = Load("Prices");
    ASSERT_NE(first, nullptr);
    Log::ClearCapture();
    // Tables are registered by file name without the folder, so this second Prices takes the place
    // of the first.
    CSVLoader::Instance().LoadTable("Tables/Other", "Prices");
    EXPECT_TRUE(Logged(LogLevel::Warning,
                       "Table Prices from Resource/Tables/Other/Prices.csv replaces the one loaded from Resource/Tables/Prices.csv"));
    EXPECT_EQ(CSVLoader::Instance().Table("Prices"), first) << "a pointer handed out earlier stays valid";
    EXPECT_EQ(first->path, "Tables/Other");
    EXPECT_EQ(first->GetLine(9)->at("name"), "Other comb");
    // The new rows replace the old ones and aren't merged with them: key 1 existed only in the
    // first file.
    EXPECT_EQ(first->contentDict.count("1"), 0u);

    // A failed reload keeps what was loaded.
    CSVLoader::Instance().LoadTable("Tables/Missing", "Prices");
    // The folder has no such file, so the rows from Tables/Other must still be there, not an
    // emptied table.
    EXPECT_EQ(first->GetLine(9)->at("name"), "Other comb");
}
