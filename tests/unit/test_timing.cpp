#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "shell/GameSpeed.h"
#include "shell/main.h"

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
    int deadline = nextLogicDeadline();
    EXPECT_EQ(deadline, 3);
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
    int deadline = nextLogicDeadline();
    msec = 110;  // a pass that took ten ticks to draw
    EXPECT_TRUE(logicStepDue(deadline));
    deadline = nextLogicDeadline();
    msec = 112;
    EXPECT_FALSE(logicStepDue(deadline));
    msec = 113;
    EXPECT_TRUE(logicStepDue(deadline));
}

// Ticks from one logic step to the next, for steps taken as soon as they fall
// due from the given uptime on.
static std::vector<int> stepGaps(int startTick, int steps)
{
    std::vector<int> gaps;
    msec = startTick;
    for (int i = 0; i < steps; i++) {
        int stepAt = msec;
        int deadline = nextLogicDeadline();
        while (!logicStepDue(deadline))
            msec++;
        gaps.push_back(int(unsigned(msec.load()) - unsigned(stepAt)));
    }
    return gaps;
}

TEST_F(TimingTest, StepsFallDueEveryThreeTicksAtAnyUptime)
{
    struct Case { const char* name; int startTick; };
    const Case cases[] = {
        {"start-up", 0},
        {"46.6 hours, where a float deadline starts to round up", 1 << 24},
        {"7.8 days, where a float deadline fires in bursts", 1 << 26},
        {"248 days, across the wrap of msec", INT_MAX - 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stepGaps(c.startTick, 10), std::vector<int>(10, 3)) << c.name;
}

// A slower game speed spaces the steps 4 or 6 ticks apart, across the wrap
// of msec too.
TEST_F(TimingTest, StepsFallDueEveryFourOrSixTicksAtTheSlowerSpeeds)
{
    struct Case { int speed; int ticks; };
    const Case cases[] = {{100, 3}, {75, 4}, {50, 6}};
    for (const Case& c : cases) {
        setGameSpeed(c.speed);
        EXPECT_EQ(stepGaps(0, 10), std::vector<int>(10, c.ticks)) << c.speed;
        EXPECT_EQ(stepGaps(INT_MAX - 10, 10), std::vector<int>(10, c.ticks)) << c.speed;
    }
    setGameSpeed(60);
    EXPECT_EQ(gameSpeed(), 50) << "a speed that is not offered changes nothing";
    setGameSpeed(100);
}

// The designed deadline, msec + 3.3333335 kept as a float and truncated, falls
// due exactly where the integer one does until float rounding takes over.
TEST_F(TimingTest, IntegerDeadlineMatchesTheFloatOneWhileFloatsHoldIt)
{
    const int lastExact = 16777213;
    int firstMismatch = -1;
    for (int tick = 0; tick <= lastExact + 1 && firstMismatch < 0; tick++) {
        float designed = float(tick) + 3.3333335f;
        msec = tick;
        if (int(designed) != nextLogicDeadline())
            firstMismatch = tick;
    }
    EXPECT_EQ(firstMismatch, lastExact + 1);
}
