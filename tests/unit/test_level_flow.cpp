#include "level_fixture.h"
#include "shell_fixture.h"

// The level flow's camera step on the game's own pirate, in an empty level.
class LevelFlowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        level.load(curMap);
        sx = 0;
        scrollSpeed = Camera::NORMAL_SPEED;
    }
    void place(float x, float y)
    {
        TActorAtts atts = {2.5f, 20.0f, 0.4f, 15.0f};
        testActor.create(makeVector2(x, y, -1), 120, 160, atts, nullptr);
        testActor.setDatafile(data);
    }

    TestLevel level;
};

TEST_F(LevelFlowTest, EachCatchCountsOneFallUntilTheNextLevelStart)
{
    fallsCaught = 0;
    sx = 1000;
    for (int fall = 1; fall <= 2; fall++) {
        place(1200, 900);
        scrollRight();
        EXPECT_EQ(fallsCaught, fall);
        place(sx + 100, 300);  // running back: speed below zero, no fall
        scrollRight();
        EXPECT_EQ(fallsCaught, fall);
    }
    curLevel = 1;
    gameStart();
    EXPECT_EQ(fallsCaught, 0);
}
