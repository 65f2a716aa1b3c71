// Small helpers shared by the benchmark programs: a clock, the median of
// several runs, resident memory, and the level scene with the most clouds and
// items on screen.
#ifndef BENCH_H
#define BENCH_H

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <vector>

#include "world/Map.h"

inline double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double residentMb()
{
    long pages = 0, resident = -1;
    FILE* statm = fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    if (fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        resident = -1;
    fclose(statm);
    return resident * (sysconf(_SC_PAGESIZE) / 1048576.0);
}

// The medians of game and bare runs taken in turns, and the median of the
// runs' ratios: a pair of runs shares the machine's load of the moment.
inline void printRatio(const char* what, const std::vector<double>& game,
                       const std::vector<double>& bare)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < game.size() && i < bare.size(); i++)
        ratios.push_back(game[i] / bare[i]);
    printf("%-34s %9.3f ms   bare Allegro %9.3f ms   ratio %.2f\n", what, median(game),
           median(bare), median(ratios));
}

// What the level frame draws at camera x: clouds (one per cloud cell in the
// drawn columns) and items whose frame reaches into the 800 by 600 view.
struct SceneCount {
    int clouds = 0;
    int items = 0;
    int total() const { return clouds + items; }
};

inline SceneCount countScene(Map& map, int camX)
{
    SceneCount count;
    int firstColumn = camX / Map::CELL;
    for (int column = firstColumn;
         column < firstColumn + Map::VISIBLE_COLUMNS && column < Map::COLUMNS; column++)
        for (int row = 0; row < Map::ROWS; row++) {
            Tile* tile = map.retTile(column, row);
            if (tile->retShape() == SHAPE_CLOUD)
                count.clouds++;
        }
    for (int i = 0; i < map.retPowerupCount(); i++) {
        Powerup* item = map.retPowerup(i);
        int x = item->retX() - camX;
        int w = item->retAnim().ret_first_w();
        if (item->retActive() && x + w > 0 && x < Map::VIEW_WIDTH &&
            item->retY() < Map::VIEW_HEIGHT)
            count.items++;
    }
    return count;
}

// The camera x of the densest view of a loaded level, and its count.
inline int densestView(Map& map, SceneCount* best)
{
    int bestX = 0;
    *best = SceneCount();
    for (int camX = 0; camX <= Map::COLUMNS * Map::CELL - Map::VIEW_WIDTH; camX++) {
        SceneCount count = countScene(map, camX);
        if (count.total() > best->total()) {
            *best = count;
            bestX = camX;
        }
    }
    return bestX;
}

#endif
