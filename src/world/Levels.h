// The game's levels in the order they are played: each level's picture and
// the leprechaun's speed in its race. The game, the computer players, the
// level check and the benchmarks all go by this table.
#ifndef LEVELS_H
#define LEVELS_H

struct LevelEntry {
    // The level's picture, in the game's directory.
    const char* picture;
    // The leprechaun's speed in the race, pixels per step, before the
    // random extra.
    float lepSpeed;
};

// The leprechaun's race speed, so far the same on every level.
constexpr float LEP_RACE_SPEED = 8.0f;

const LevelEntry gameLevels[] = {
    {"map1.bmp", LEP_RACE_SPEED},
    {"map2.bmp", LEP_RACE_SPEED},
    {"map3.bmp", LEP_RACE_SPEED},
    {"map4.bmp", LEP_RACE_SPEED},
};

const int LEVEL_COUNT = int(sizeof gameLevels / sizeof *gameLevels);

// Level 1 to LEVEL_COUNT.
inline const LevelEntry& levelEntry(int level)
{
    return gameLevels[level - 1];
}

#endif
