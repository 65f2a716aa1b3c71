// A level raced by a computer player in the step runner, over the flow's
// small levels (a flat floor, the finish at column 100): who crosses first,
// both crossings counted in steps, the margin between them, a level picture
// in place of the level's own, and the same race every time for a player
// without randomness of his own.
#include <gtest/gtest.h>

#include "Race.h"
#include "flow_fixture.h"

namespace {

class RaceTest : public FlowTest {};

TEST_F(RaceTest, ThePlayerWhoCrossesFirstWinsAndBothCrossingsCount)
{
    struct Case { RacePlayer player; bool won; };
    const Case cases[] = {{PLAYER_NAIVE, true}, {PLAYER_BOT, true}, {PLAYER_IDLE, false}};
    for (const Case& c : cases) {
        RaceResult r = raceLevel(1, c.player);
        EXPECT_TRUE(r.loaded);
        EXPECT_EQ(r.won, c.won) << "player " << c.player;
        EXPECT_GT(r.pirateSteps, 0) << "player " << c.player;
        EXPECT_GT(r.lepSteps, 0) << "player " << c.player;
        EXPECT_EQ(raceMargin(r) > 0, c.won) << "player " << c.player;
        EXPECT_EQ(r.falls, 0) << "player " << c.player;
    }
}

TEST_F(RaceTest, ALevelPictureReplacesTheLevelsOwn)
{
    TestLevel nearFinish;
    flatLevel(nearFinish, 40);
    nearFinish.save(levels->path() + "/near.bmp");
    RaceResult own = raceLevel(1, PLAYER_NAIVE);
    RaceResult near = raceLevel(1, PLAYER_NAIVE, "near.bmp");
    EXPECT_TRUE(near.loaded);
    EXPECT_LT(near.pirateSteps, own.pirateSteps);
    EXPECT_LT(near.lepSteps, own.lepSteps);
    RaceResult missing = raceLevel(1, PLAYER_NAIVE, "missing.bmp");
    EXPECT_FALSE(missing.loaded);
}

// The game's random sequence starts afresh with every race: a player
// without randomness of his own races alike every time.
TEST_F(RaceTest, ARaceRepeatsExactly)
{
    for (RacePlayer player : {PLAYER_NAIVE, PLAYER_IDLE}) {
        RaceResult a = raceLevel(2, player);
        RaceResult b = raceLevel(2, player);
        EXPECT_EQ(a.pirateSteps, b.pirateSteps) << "player " << player;
        EXPECT_EQ(a.lepSteps, b.lepSteps) << "player " << player;
        EXPECT_EQ(a.won, b.won) << "player " << player;
        EXPECT_FALSE(raceUsesSeeds(player));
    }
}

// A crossing that never came counts as the longest race there is.
TEST(RaceMarginTest, IsTheLeprechaunsStepsLessThePiratesAndNeverCrossingLosesMost)
{
    struct Case { int pirateSteps, lepSteps, margin; };
    const Case cases[] = {{300, 420, 120}, {420, 300, -120}, {-1, 300, -4000}, {300, -1, 4000}};
    for (const Case& c : cases) {
        RaceResult r = {true, false, c.pirateSteps, c.lepSteps, 0, 0, 0};
        EXPECT_EQ(raceMargin(r), c.margin) << c.pirateSteps << " / " << c.lepSteps;
    }
}

} // namespace
