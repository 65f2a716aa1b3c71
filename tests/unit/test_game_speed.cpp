// The game's speeds: at 75% and 50% the logic steps fall due every 4 or 6
// ticks instead of 3, and the race is the same race step for step, only
// slower; a speed the game does not offer changes nothing.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "shell/GameSpeed.h"
#include "shell/Loop.h"
#include "loop_race.h"

class GameSpeedTest : public LoopRaceTest {};

// A slower game speed spaces the steps 4 or 6 ticks apart, across the wrap
// of msec too.
TEST_F(GameSpeedTest, StepsFallDueEveryFourOrSixTicksAtTheSlowerSpeeds)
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

// The slower speeds keep every rule in steps: from a level's start, the same
// countdown of 150 steps (4.5 s of the clock at full speed, 6 s at 75%, 9 s
// at 50%) and the same race, step for step, only with 4 or 6 ticks from one
// step to the next instead of 3.
TEST_F(GameSpeedTest, SlowerSpeedsPlayTheSameRaceOnlyWithMoreTicksBetweenSteps)
{
    struct Case { int speed; int ticks; };
    const Case cases[] = {{100, 3}, {75, 4}, {50, 6}};
    const int steps = countdownLength + 100;
    std::vector<LoopStep> full;
    for (const Case& c : cases) {
        std::vector<LoopStep> run = race(false, c.speed, steps, countdownLength);
        ASSERT_EQ(run.size(), size_t(steps)) << c.speed;
        if (full.empty())
            full = run;
        for (int i = 0; i < steps; i++) {
            ASSERT_TRUE(full[i] == run[i])
                << c.speed << "%, step " << i + 1 << ": frame " << full[i].frame << " / "
                << run[i].frame << ", pirate " << full[i].pirateX << "," << full[i].pirateY
                << " / " << run[i].pirateX << "," << run[i].pirateY << ", leprechaun "
                << full[i].lepX << " / " << run[i].lepX << ", state " << full[i].state << " / "
                << run[i].state;
            ASSERT_EQ(run[i].tick, (i + 1) * c.ticks) << c.speed << "%, step " << i + 1;
        }
        EXPECT_EQ(run[countdownLength - 1].countdown, 0) << c.speed;
        EXPECT_EQ(run[countdownLength - 1].tick, countdownLength * c.ticks) << c.speed << "%";
    }
    EXPECT_GT(full.back().pirateX, 1000) << "the race went on after the countdown";
}
