// The player models that stand in for people at the keyboard: a seed repeats
// a race exactly, the game's own random sequence is left alone, and the
// game's four levels make the curve they are tuned to. The races run in
// child processes, so the real datafile and the levels' animations stay out
// of the other tests; a child writes its results to a file the test reads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "PlayerModel.h"
#include "Race.h"
#include "StepRunner.h"
#include "flow_fixture.h"
#include "main.h"
#include "game_child.h"
#include "scratch_directory.h"

#ifndef MODEL_RACE_SEEDS
#define MODEL_RACE_SEEDS 50
#endif

namespace {

void printRace(FILE* out, const RaceResult& r)
{
    std::fprintf(out, "%d %d %d %d\n", r.won ? 1 : 0, r.pirateSteps, r.lepSteps, r.falls);
}

// Level 2 for both models with seeds 1, 1 again and 2 to 6.
void raceSeedsTwice(const std::string& dir)
{
    FILE* out = startGameInChild(dir, "model-seeds.txt");
    for (RacePlayer player : {PLAYER_CASUAL, PLAYER_SKILLED})
        for (unsigned seed : {1u, 1u, 2u, 3u, 4u, 5u, 6u})
            printRace(out, raceLevel(2, player, nullptr, seed));
    std::fclose(out);
    std::exit(0);
}

struct Target {
    int level;
    RacePlayer player;
    int minPercent;
};

// A rising curve for the casual player, every level within a skilled one's
// reach.
const Target targets[] = {
    {1, PLAYER_CASUAL, 95}, {2, PLAYER_CASUAL, 70}, {3, PLAYER_CASUAL, 40},
    {4, PLAYER_CASUAL, 15}, {1, PLAYER_SKILLED, 80}, {2, PLAYER_SKILLED, 80},
    {3, PLAYER_SKILLED, 80}, {4, PLAYER_SKILLED, 80},
};

void raceTargets(const std::string& dir)
{
    FILE* out = startGameInChild(dir, "model-targets.txt");
    for (const Target& t : targets) {
        RaceStats s = raceSeeds(t.level, t.player, MODEL_RACE_SEEDS);
        std::fprintf(out, "%d %d %d\n", s.races, s.wins, s.medianMargin);
    }
    std::fclose(out);
    std::exit(0);
}

} // namespace

TEST(PlayerModels, TheSameSeedRunsTheSameRaceAndOtherSeedsOthers)
{
    ScratchDirectory dir("ransom-models-", "RANSOM_MODEL_DIR");
    EXPECT_EXIT(raceSeedsTwice(dir.path()), testing::ExitedWithCode(0), "");
    std::ifstream in(dir.file("model-seeds.txt"));
    for (const char* who : {"casual", "skilled"}) {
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

TEST(PlayerModels, TheLevelsMakeARisingCurveThatSkilledPlayersWin)
{
    ScratchDirectory dir("ransom-models-", "RANSOM_MODEL_DIR");
    EXPECT_EXIT(raceTargets(dir.path()), testing::ExitedWithCode(0), "");
    std::ifstream in(dir.file("model-targets.txt"));
    for (const Target& t : targets) {
        int races = 0, wins = 0, median = 0;
        ASSERT_TRUE(in >> races >> wins >> median) << "level " << t.level;
        const char* who = t.player == PLAYER_CASUAL ? "casual" : "skilled";
        std::printf("level %d, %s player: wins %d of %d, median margin %+d steps\n", t.level,
                    who, wins, races, median);
        EXPECT_GE(100 * wins, t.minPercent * races) << "level " << t.level << ", " << who;
    }
}

// The model draws only from its own generator: the game's sequence goes on
// as if it had not played.
class PlayerModelStep : public FlowTest {};

TEST_F(PlayerModelStep, PlayingLeavesTheGamesRandomSequenceAlone)
{
    countdown = 0;
    PlayerModel model;
    model.create(casualPlayer, 9);
    std::srand(31);
    int expected = std::rand();
    std::srand(31);
    for (int i = 0; i < 200; i++)
        model.move(testActor, curMap, sx, scrollSpeed);
    EXPECT_EQ(std::rand(), expected);
}
