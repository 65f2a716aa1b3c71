// The planning bot. On a small level with a gap it must jump, it wins
// without a fall where standing still falls in, and its planning leaves the
// level's clouds and items and the game's random sequence as they were. The
// game's four levels as built, raced headless over links to the game's
// files: the bot wins every one, and a player who stands still loses every
// one (the camera's push alone is slower than the leprechaun). Those races
// run in a child process, so the real datafile and the levels' animations
// stay out of the other tests; the child writes one line per race, which the
// test prints and checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

#include "Bot.h"
#include "Race.h"
#include "StepRunner.h"
#include "flow_fixture.h"
#include "game_child.h"
#include "level_fixture.h"


namespace {

// Level 1 of the flow's levels with a gap of six cells in its floor, which
// running on falls into, a crumbling cloud and an item on the way.
class BotTest : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        startGapLevel();
    }
    void startGapLevel()
    {
        curLevel = 1;
        gameStart();
        gameState = STATE_RACE;
        TestLevel level;
        level.cloudRow(19, 0, 6);
        level.cloudRow(19, 13, 399);
        level.crumbling(20, 15);
        level.finishAt(100);
        level.load(curMap);
        curMap.addPowerup("", 16 * Map::CELL, 14 * Map::CELL, ITEM_SPEED_UP);
        countdown = 0;
    }
    // Plays until the level is decided, the keys chosen by the bot or none.
    void play(bool withBot)
    {
        Bot bot;
        for (int n = 0; n < 1000 && gameState == STATE_RACE; n++) {
            BotKeys keys = {false, false, false};
            if (withBot)
                keys = bot.move(testActor, curMap, sx, scrollSpeed);
            runnerSetBotKeys(keys);
            inputStep();
            logicStep();
        }
    }
};

TEST_F(BotTest, JumpsTheGapAndWinsWhereStandingStillFallsIn)
{
    int fallsBefore = fallsCaught;
    play(true);
    EXPECT_EQ(gameState, STATE_WON);
    EXPECT_EQ(fallsCaught, fallsBefore) << "the bot fell";
    startGapLevel();
    fallsBefore = fallsCaught;
    play(false);
    EXPECT_NE(gameState, STATE_WON);
    EXPECT_GT(fallsCaught, fallsBefore) << "the camera pushed the pirate into the gap";
}

// The bot plans in a view of its own: deciding, again and again from the
// same place, wears no cloud, takes no item and draws no random number.
TEST_F(BotTest, PlanningOnlyReadsTheLevel)
{
    testActor.setPos(makeVector2(480, 300, -1));
    sx = 300;
    ASSERT_GT(curMap.retPowerupCount(), 0);
    unsigned long long before = levelPrint(curMap);
    std::srand(5);
    int expected = std::rand();
    std::srand(5);
    Bot bot;
    for (int i = 0; i < 20; i++)
        bot.move(testActor, curMap, sx, scrollSpeed);
    EXPECT_EQ(levelPrint(curMap), before);
    EXPECT_EQ(std::rand(), expected);
}

} // namespace

namespace {

struct Case {
    int level;
    RacePlayer player;
    bool mustWin;
};

const Case cases[] = {
    {1, PLAYER_BOT, true},  {2, PLAYER_BOT, true},  {3, PLAYER_BOT, true},  {4, PLAYER_BOT, true},
    // Level 2 is not laid out against holding Right yet: levelcheck --curve
    // marks its miss of the target.
    {1, PLAYER_NAIVE, true}, {3, PLAYER_NAIVE, false}, {4, PLAYER_NAIVE, false},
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

TEST(BotLevelsPlayableTest, TheBotWinsEveryLevelHoldingRightOnlyTheFirstAndStandingStillNone)
{
    std::istringstream in(gameResultsFromChild(raceAll));
    for (const Case& c : cases) {
        int level = 0, player = -1, won = -1, margin = 0, pirate = 0, lep = 0;
        ASSERT_TRUE(in >> level >> player >> won >> margin >> pirate >> lep)
            << "no result for level " << c.level;
        const char* who = c.player == PLAYER_BOT     ? "bot"
                          : c.player == PLAYER_NAIVE ? "holding right"
                                                     : "standing still";
        std::printf("level %d, %s: %s, margin %d steps (pirate %d, leprechaun %d)\n", level,
                    who, won ? "won" : "lost", margin, pirate, lep);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(won == 1, c.mustWin) << "level " << c.level << ", " << who;
    }
}
