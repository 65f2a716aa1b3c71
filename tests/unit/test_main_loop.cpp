// The main loop driven by a stand-in for Allegro's timer: a thread that
// advances msec much faster than real time, so the loop's own rules, not the
// clock, decide what it counts.
#include <atomic>
#include <thread>

#include "shell_fixture.h"

class MainLoopTest : public ShellTest {};

TEST_F(MainLoopTest, StopsAtTheGivenTickCountingItsStepsAndFrames)
{
    const int stopAt = 60;
    resetTimers();
    logicSteps = 0;
    drawnFrames = 0;
    std::atomic<bool> running{true};
    std::thread timer([&running] {
        while (running && msec < stopAt + 10) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            msec++;
        }
    });
    mainLoop(nextLogicDeadline(), stopAt);
    int stoppedAt = msec;
    running = false;
    timer.join();

    EXPECT_GE(stoppedAt, stopAt);
    EXPECT_EQ(gameState, 0);
    // A step every third tick at the most: steps are never made up.
    EXPECT_GE(logicSteps, 1);
    EXPECT_LE(logicSteps, stopAt / 3);
    EXPECT_GE(drawnFrames, 1);
}

TEST_F(MainLoopTest, AQuitGameRunsNoPass)
{
    resetTimers();
    logicSteps = 0;
    drawnFrames = 0;
    gameState = -1;
    mainLoop(nextLogicDeadline(), loopForever);
    EXPECT_EQ(logicSteps, 0);
    EXPECT_EQ(drawnFrames, 0);
    EXPECT_EQ(secHistoryDepth, 0);
}
