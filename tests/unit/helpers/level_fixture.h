// Small levels for tests: a level picture in memory, one pixel per cell with
// the level's colour codes, turned into the map or written to disk as a
// level file. A fresh picture is all sky.
#ifndef LEVEL_FIXTURE_H
#define LEVEL_FIXTURE_H

#include <allegro.h>

#include <string>

#include "world/Map.h"

class TestLevel {
public:
    TestLevel();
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
