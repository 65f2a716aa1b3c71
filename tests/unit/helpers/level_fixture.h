// Small levels for tests: a level picture in memory, one pixel per cell with
// the level's colour codes, turned into the map or written to disk as a
// level file. A fresh picture is all sky. Layouts are written as rows of the
// level code's symbols, as the game's own levels are.
#ifndef LEVEL_FIXTURE_H
#define LEVEL_FIXTURE_H

#include <allegro.h>

#include <initializer_list>
#include <string>

#include "world/Map.h"

// Paints rows of level-code symbols ('.' sky, '#' cloud, '~' crumbling
// cloud, '|' finish, 'S' 's' 'J' 'j' '?' items) into picture, the first
// row at row top, each from column left; a row may be shorter than the
// picture. A symbol the code does not know fails the test.
void paintSymbols(BITMAP* picture, int top, std::initializer_list<const char*> rows, int left = 0);

// Every cloud's life and every item still there in map, folded into one
// number: equal prints, an untouched level.
unsigned long long levelPrint(Map& map);

class TestLevel {
public:
    TestLevel();
    // The symbols' rows, from row top and column left (see paintSymbols).
    void rows(int top, std::initializer_list<const char*> symbols, int left = 0);
    ~TestLevel();
    void cloud(int column, int row);
    void cloudRow(int row, int fromColumn, int toColumn);
    void crumbling(int column, int row);
    void finishAt(int column);
    void decoy(int column, int row);
    void load(Map& map);
    void save(const std::string& path);

private:
    BITMAP* picture;
};

// A flat floor of clouds along the bottom row and the finish line at
// finishColumn: running right wins, standing still loses.
void flatLevel(TestLevel& level, int finishColumn);

#endif
