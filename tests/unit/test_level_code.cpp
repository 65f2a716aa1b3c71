// The level code: one row per colour, symbol and item kind, and the README's
// table for level makers saying the same as the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "files/LevelCode.h"

namespace {

TEST(LevelCodeTest, EveryColourSymbolAndItemOnce)
{
    // insert().second is false for a value already in the set, so a duplicate fails at its own row
    // and is named. Colours and symbols must differ across the whole table, ranks and kinds only
    // among the items.
    std::set<std::vector<int>> colours;
    std::set<char> symbols;
    std::set<int> ranks, kinds;
    int items = 0, finishes = 0;
    for (const LevelCode& code : levelCodes) {
        EXPECT_TRUE(colours.insert({code.r, code.g, code.b}).second) << code.name;
        EXPECT_TRUE(symbols.insert(code.symbol).second) << code.name;
        if (code.role == CELL_ITEM) {
            items++;
            EXPECT_TRUE(ranks.insert(code.rank).second) << code.name;
            EXPECT_TRUE(kinds.insert(code.kind).second) << code.name;
        }
        if (code.role == CELL_FINISH)
            finishes++;
    }
    EXPECT_EQ(5, items);
    EXPECT_EQ(1, finishes);
    EXPECT_EQ((std::set<int>{1, 2, 3, 4, 5}), ranks);
    EXPECT_EQ((std::set<int>{ITEM_DECOY, ITEM_SPEED_UP, ITEM_SPEED_DOWN, ITEM_JUMP_UP,
                             ITEM_JUMP_DOWN}),
              kinds);
}

TEST(LevelCodeTest, LookupsFindTheirRowAndNothingElse)
{
    for (const LevelCode& code : levelCodes) {
        // Addresses are compared, so a lookup has to return the table's own row, not an equal
        // copy.
        EXPECT_EQ(&code, levelCodeOfColour(code.r, code.g, code.b)) << code.name;
        EXPECT_EQ(&code, levelCodeOfSymbol(code.symbol)) << code.name;
    }
    // Colours match exactly: a blue of 149 is one short of the crumbling cloud's 150 and finds
    // nothing.
    EXPECT_EQ(nullptr, levelCodeOfColour(0, 0, 149));
    EXPECT_EQ(nullptr, levelCodeOfColour(1, 0, 255));
    EXPECT_EQ(nullptr, levelCodeOfSymbol('x'));
}

// The cells of one row of a Markdown table, trimmed; "\|" is a bar inside a cell.
std::vector<std::string> tableCells(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    // Starts at 1 to step over the opening bar. A cell is stored when its closing bar is met, so
    // "| a | b |" gives "a" and "b", and text after the last bar is dropped.
    for (size_t i = 1; i < line.size(); i++) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
            cell += '|';
            i++;
        } else if (line[i] == '|') {
            size_t first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
            // A blank cell has no first character to cut from; substr() would throw on npos.
            cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    return cells;
}

// The rows of the colour table under "## Making levels".
std::vector<std::vector<std::string>> readmeCodeRows()
{
    std::ifstream readme(README_PATH);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool inSection = false;
    while (std::getline(readme, line)) {
        // Each "## " heading opens or closes the section, while a "### " one leaves it as it is.
        // Only lines starting with "| (" count, which passes over the table's header and ruler.
        if (line.rfind("## ", 0) == 0)
            inSection = line == "## Making levels";
        else if (inSection && line.rfind("| (", 0) == 0)
            rows.push_back(tableCells(line));
    }
    return rows;
}

TEST(LevelCodeTest, ReadmeTableMatchesTheCode)
{
    std::vector<std::vector<std::string>> rows = readmeCodeRows();
    // Stops the test here on a wrong count, as rows[i] below relies on it. An unreadable README
    // gives no rows and ends here too. Rows are paired by position, so the README must keep the
    // code's order.
    ASSERT_EQ(size_t(LEVEL_CODES), rows.size()) << "colour rows in " << README_PATH;
    for (int i = 0; i < LEVEL_CODES; i++) {
        const LevelCode& code = levelCodes[i];
        const std::vector<std::string>& row = rows[i];
        ASSERT_EQ(3u, row.size()) << "row " << i;
        EXPECT_EQ("(" + std::to_string(code.r) + ", " + std::to_string(code.g) + ", " +
                      std::to_string(code.b) + ") " + code.colourName,
                  row[0]);
        // The cell's name may go on with a remark: "name: ...", "name (...)", "name, ...".
        std::string name = code.name;
        EXPECT_EQ(name, row[1].substr(0, name.size())) << "row " << i;
        // The min() keeps the start inside a cell shorter than the name, where substr() would
        // throw. What follows the name must be a remark, so "clouds" would not pass for "cloud".
        std::string rest = row[1].substr(std::min(name.size(), row[1].size()));
        EXPECT_TRUE(rest.empty() || rest[0] == ':' || rest[0] == ',' || rest.rfind(" (", 0) == 0)
            << "row " << i << ": " << row[1];
        EXPECT_EQ(std::string("`") + code.symbol + "`", row[2]) << "row " << i;
    }
}

} // namespace
