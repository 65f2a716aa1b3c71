// Race: one level played to its end by a computer player in the headless
// step runner, as the game runs it: the level set up by the game's own start with
// the generator seeded as at start-up, the countdown, then one step after
// another with the frames drawn (into pages clipped to nothing: the clouds
// still draw their random numbers), the player pressing only the arrow keys,
// until the pirate and the leprechaun have both crossed the finish line or
// time runs out. The step runner must have been started.
#ifndef RACE_H
#define RACE_H

#include "world/Levels.h"

enum RacePlayer {
    PLAYER_BOT,    // the planning bot
    PLAYER_NAIVE,  // holds right and jumps whenever it can
    PLAYER_CASUAL, // sees the screen, reacts late and imprecisely (PlayerModel)
    PLAYER_SKILLED,
    PLAYER_NEWCOMER, // holds right, jumps at edges by eye, no plans (Newcomer)
    PLAYER_IDLE,     // presses nothing
};

struct RaceResult {
    bool loaded;      // the level picture was read
    bool won;         // the pirate crossed first (or together)
    int pirateSteps;  // logic steps after the countdown to the crossing; -1 never
    int lepSteps;
    int falls;        // times the pirate fell out and was put back
    int speedLevel;   // item levels at the pirate's crossing (or at the end)
    int jumpLevel;
};

// The leprechaun's lead, or the pirate's when positive: lepSteps - pirateSteps.
int raceMargin(const RaceResult& result);

// Plays level `level` (1 to LEVEL_COUNT); with mapFile given, that picture replaces the
// level's own after the level start. The seed is the player model's own; the
// game's random sequence is the same in every race.
RaceResult raceLevel(int level, RacePlayer player, const char* mapFile = nullptr,
                     unsigned seed = 0);

// A player model's races on one level with the seeds 1 to `seeds`.
struct RaceStats {
    int races;
    int wins;
    int medianMargin;  // raceMargin's median, the lower middle for an even count
};
RaceStats raceSeeds(int level, RacePlayer player, int seeds, const char* mapFile = nullptr);

// Whether a player has its own seeded randomness, so that its races differ
// by seed (the bot, the naive player and the one who stands still race
// alike every time).
bool raceUsesSeeds(RacePlayer player);

// What the game's levels are tuned to: a player's win rate in percent on
// each level lies between `least` and `most`.
struct LevelTarget {
    RacePlayer player;
    int least[LEVEL_COUNT];
    int most[LEVEL_COUNT];
};
extern const LevelTarget levelTargets[];
extern const int levelTargetCount;

#endif
