// The player models that stand in for people at the keyboard: a seed repeats
// a race exactly, the game's own random sequence is left alone, and the
// game's four levels make the curve they are tuned to (the slow test). The races run in
// child processes, so the real datafile and the levels' animations stay out
// of the other tests; a child writes its results to a file the test reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

#include "Newcomer.h"
#include "PlayerModel.h"
#include "Race.h"
#include "StepRunner.h"
#include "flow_fixture.h"
#include "shell/main.h"
#include "game_child.h"

#ifndef MODEL_RACE_SEEDS
#define MODEL_RACE_SEEDS 50
#endif

namespace {

void printRace(FILE* out, const RaceResult& r)
{
    std::fprintf(out, "%d %d %d %d\n", r.won ? 1 : 0, r.pirateSteps, r.lepSteps, r.falls);
}

// Level 2 for the three models with seeds 1, 1 again and 2 to 6.
void raceSeedsTwice(FILE* out)
{
    for (RacePlayer player : {PLAYER_CASUAL, PLAYER_SKILLED, PLAYER_NEWCOMER})
        for (unsigned seed : {1u, 1u, 2u, 3u, 4u, 5u, 6u})
            printRace(out, raceLevel(2, player, nullptr, seed));
}

// The targets the levels are tuned to, for the players with randomness of
// their own, raced with the seeds 1 to MODEL_RACE_SEEDS: one line per player
// and level.
void raceTargets(FILE* out)
{
    for (int i = 0; i < levelTargetCount; i++) {
        if (!raceUsesSeeds(levelTargets[i].player))
            continue;
        for (int level = 1; level <= 4; level++) {
            RaceStats s = raceSeeds(level, levelTargets[i].player, MODEL_RACE_SEEDS);
            std::fprintf(out, "%d %d %d\n", s.races, s.wins, s.medianMargin);
        }
    }
}

const char* nameOf(RacePlayer player)
{
    switch (player) {
    case PLAYER_NEWCOMER:
        return "newcomer";
    case PLAYER_CASUAL:
        return "casual";
    default:
        return "skilled";
    }
}

} // namespace

TEST(PlayerModelRacesTest, TheSameSeedRunsTheSameRaceAndOtherSeedsOthers)
{
    std::istringstream in(gameResultsFromChild(raceSeedsTwice));
    for (const char* who : {"casual", "skilled", "newcomer"}) {
        std::string race[7];
        for (std::string& line : race) {
            int won, pirate, lep, falls;
            ASSERT_TRUE(in >> won >> pirate >> lep >> falls) << who;
            line = std::to_string(won) + " " + std::to_string(pirate) + " " +
                   std::to_string(lep) + " " + std::to_string(falls);
        }
        EXPECT_EQ(race[0], race[1]) << who << ": seed 1 twice";
        int different = 0;
        for (int i = 2; i < 7; i++)
            different += race[i] != race[0];
        EXPECT_GT(different, 0) << who << ": seeds 2 to 6 all raced like seed 1";
    }
}

// Learned in order: the newcomer, the casual and the skilled player each win
// every level at least as often as the levels are tuned for.
TEST(PlayerModelRacesTest, TheLevelsMeetTheirTargets)
{
    std::istringstream in(gameResultsFromChild(raceTargets));
    for (int i = 0; i < levelTargetCount; i++) {
        const LevelTarget& t = levelTargets[i];
        if (!raceUsesSeeds(t.player))
            continue;
        for (int level = 1; level <= 4; level++) {
            int races = 0, wins = 0, median = 0;
            ASSERT_TRUE(in >> races >> wins >> median) << "level " << level;
            std::printf("level %d, %s: wins %d of %d, median margin %+d steps\n", level,
                        nameOf(t.player), wins, races, median);
            EXPECT_GE(100 * wins, t.least[level - 1] * races) << "level " << level << ", "
                                                               << nameOf(t.player);
            EXPECT_LE(100 * wins, t.most[level - 1] * races) << "level " << level << ", "
                                                              << nameOf(t.player);
        }
    }
}

// The models draw only from their own generators: the game's sequence goes
// on as if they had not played.
class PlayerModelStepTest : public FlowTest {};

TEST_F(PlayerModelStepTest, PlayingLeavesTheGamesRandomSequenceAlone)
{
    countdown = 0;
    PlayerModel model;
    model.create(casualPlayer, 9);
    Newcomer newcomer;
    newcomer.create(4, 9);
    std::srand(31);
    int expected = std::rand();
    std::srand(31);
    for (int i = 0; i < 200; i++) {
        model.move(testActor, curMap, sx, scrollSpeed);
        newcomer.move(testActor, curMap, sx);
    }
    EXPECT_EQ(std::rand(), expected);
}
