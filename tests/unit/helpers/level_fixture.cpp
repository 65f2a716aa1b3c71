/*
 * Draws levels as pictures, one pixel per cell, and hands them to the map or saves them. The
 * painting methods only change the picture, so a test calls them before load or save. The picture
 * belongs to the TestLevel and is freed with it.
 */
#include "level_fixture.h"

#include <gtest/gtest.h>

#include "files/LevelCode.h"

void paintSymbols(BITMAP* picture, int top, std::initializer_list<const char*> rows, int left)
{
    int y = top;
    for (const char* row : rows) {
        for (int x = left; *row; x++, row++) {
            const LevelCode* code = levelCodeOfSymbol(*row);
            if (!code) {
                ADD_FAILURE() << "no level code has the symbol '" << *row << "'";
                // The loop still advances x and row, so the symbols after an unknown one keep
                // their columns.
                continue;
            }
            putpixel(picture, x, y, makecol(code->r, code->g, code->b));
        }
        y++;
    }
}

TestLevel::TestLevel() : picture(create_bitmap(400, 20))
{
    clear_to_color(picture, makecol(255, 255, 255));
}

TestLevel::~TestLevel()
{
    destroy_bitmap(picture);
}

void TestLevel::rows(int top, std::initializer_list<const char*> symbols, int left)
{
    paintSymbols(picture, top, symbols, left);
}

void TestLevel::cloud(int column, int row)
{
    putpixel(picture, column, row, makecol(0, 0, 255));
}

void TestLevel::cloudRow(int row, int fromColumn, int toColumn)
{
    for (int c = fromColumn; c <= toColumn; c++)
        cloud(c, row);
}

void TestLevel::crumbling(int column, int row)
{
    putpixel(picture, column, row, makecol(0, 0, 150));
}

void TestLevel::finishAt(int column)
{
    // The finish is a single black pixel in the top row of its column.
    putpixel(picture, column, 0, makecol(0, 0, 0));
}

void TestLevel::decoy(int column, int row)
{
    putpixel(picture, column, row, makecol(255, 255, 0));
}

void TestLevel::load(Map& map)
{
    map.init();
    map.create(picture, nullptr);
}

void TestLevel::save(const std::string& path)
{
    save_bitmap(path.c_str(), picture, nullptr);
}

void flatLevel(TestLevel& level, int finishColumn)
{
    // Row 19 is the last of the picture's 20, and columns 0 to 399 are its full width.
    level.cloudRow(19, 0, 399);
    level.finishAt(finishColumn);
}

unsigned long long levelPrint(Map& map)
{
    unsigned long long print = 0;
    for (int c = 0; c < Map::COLUMNS; c++)
        for (int r = 0; r < Map::ROWS; r++)
            print = print * 31 + unsigned(map.retTile(c, r)->retLife() + 7);
    // Multiplying before each addition makes order count: from zero, an active item then a taken
    // one gives 2 * 31 + 1 = 63, the reverse 1 * 31 + 2 = 33. Overflow just wraps, as the type is
    // unsigned.
    for (int i = 0; i < map.retPowerupCount(); i++)
        print = print * 31 + (map.retPowerup(i)->retActive() ? 2 : 1);
    return print;
}
