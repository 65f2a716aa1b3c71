// The game's four levels as built, raced headless over links to the game's
// files: the bot wins every one, and a player who stands still loses every
// one (the camera's push alone is slower than the leprechaun). The races run in a child process, so
// the real datafile and the levels' animations stay out of the other tests;
// the child writes one line per race, which the test prints and checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

#include "Race.h"
#include "StepRunner.h"
#include "game_child.h"

namespace {

struct Case {
    int level;
    RacePlayer player;
    bool mustWin;
};

const Case cases[] = {
    {1, PLAYER_BOT, true},  {2, PLAYER_BOT, true},  {3, PLAYER_BOT, true},  {4, PLAYER_BOT, true},
    {1, PLAYER_IDLE, false}, {2, PLAYER_IDLE, false}, {3, PLAYER_IDLE, false}, {4, PLAYER_IDLE, false},
};

void raceAll(FILE* out)
{
    for (const Case& c : cases) {
        RaceResult r = raceLevel(c.level, c.player);
        std::fprintf(out, "%d %d %d %d %d %d\n", c.level, int(c.player), r.won ? 1 : 0,
                     raceMargin(r), r.pirateSteps, r.lepSteps);
    }
}

} // namespace

TEST(LevelsPlayable, TheBotWinsEveryLevelAndStandingStillNone)
{
    std::istringstream in(gameResultsFromChild(raceAll));
    for (const Case& c : cases) {
        int level = 0, player = -1, won = -1, margin = 0, pirate = 0, lep = 0;
        ASSERT_TRUE(in >> level >> player >> won >> margin >> pirate >> lep)
            << "no result for level " << c.level;
        const char* who = c.player == PLAYER_BOT ? "bot" : "standing still";
        std::printf("level %d, %s: %s, margin %d steps (pirate %d, leprechaun %d)\n", level,
                    who, won ? "won" : "lost", margin, pirate, lep);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(won == 1, c.mustWin) << "level " << c.level << ", " << who;
    }
}
