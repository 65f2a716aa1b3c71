#include <gtest/gtest.h>

#include <cmath>

#include "main.h"

class TimingTest : public testing::Test {
protected:
    void SetUp() override { resetTimers(); }
    void passAt(int tick)
    {
        msec = tick;
        calcFps();
    }
};

TEST_F(TimingTest, OneStampIsNotANumberSoTheFirstPassSkipsDrawing)
{
    passAt(7);
    EXPECT_TRUE(std::isnan(fps));
    EXPECT_FALSE(fps > 30.0f);
}

TEST_F(TimingTest, PassesWithinOneTickGiveInfinity)
{
    passAt(7);
    passAt(7);
    EXPECT_TRUE(std::isinf(fps) && fps > 0);
}

TEST_F(TimingTest, RateIsPassesPerSecondOverTheWindow)
{
    struct Case { int passes; int ticksApart; float expected; };
    const Case cases[] = {
        {2, 1, 100.0f},  // two passes one tick apart
        {11, 2, 50.0f},  // ten intervals of two ticks
        {4, 4, 25.0f},   // below the drawing threshold
    };
    for (const Case& c : cases) {
        resetTimers();
        for (int i = 0; i < c.passes; i++)
            passAt(1000 + i * c.ticksApart);
        EXPECT_FLOAT_EQ(fps, c.expected) << c.passes << " passes, " << c.ticksApart << " apart";
    }
}

TEST_F(TimingTest, WindowHoldsTheLatestFiftyStamps)
{
    for (int i = 0; i < 50; i++)
        passAt(i);  // 50 passes, one tick apart
    EXPECT_EQ(secHistoryDepth, 50);
    EXPECT_FLOAT_EQ(fps, 100.0f);
    for (int i = 0; i < 10; i++)
        passAt(100 + 10 * i);  // ten slow passes push the old ones out
    EXPECT_EQ(secHistoryDepth, 50);
    EXPECT_EQ(secHistory[0], 10);
    EXPECT_EQ(secHistory[49], 190);
    EXPECT_FLOAT_EQ(fps, float(49.0 / 180.0 * 100.0));
}

TEST_F(TimingTest, ResetClearsStampsButKeepsTheRate)
{
    passAt(1);
    passAt(3);
    resetTimers();
    EXPECT_EQ(msec, 0);
    EXPECT_EQ(secHistoryDepth, 0);
    EXPECT_EQ(secHistory[1], 0);
    EXPECT_FLOAT_EQ(fps, 50.0f);
}

TEST_F(TimingTest, FirstLogicStepFallsDueThreeTicksAfterTheDeadlineIsSet)
{
    msec = 0;
    float deadline = nextLogicDeadline();
    EXPECT_FLOAT_EQ(deadline, 3.3333335f);
    for (int tick = 0; tick < 3; tick++) {
        msec = tick;
        EXPECT_FALSE(logicStepDue(deadline)) << "tick " << tick;
    }
    msec = 3;
    EXPECT_TRUE(logicStepDue(deadline));
}

TEST_F(TimingTest, ALateStepIsNotMadeUpTheNextIsDueThreeTicksLater)
{
    msec = 100;
    float deadline = nextLogicDeadline();
    msec = 110;  // a pass that took ten ticks to draw
    EXPECT_TRUE(logicStepDue(deadline));
    deadline = nextLogicDeadline();
    msec = 112;
    EXPECT_FALSE(logicStepDue(deadline));
    msec = 113;
    EXPECT_TRUE(logicStepDue(deadline));
}
