// The main loop driven by a stand-in for Allegro's timer: a thread that
// advances msec faster than real time, so the loop's own rules, not the
// clock, decide what it counts.
#include <atomic>
#include <climits>
#include <thread>

#include "shell/Desktop.h"
#include "shell_fixture.h"

class MainLoopTest : public ShellTest {
protected:
    // Runs the loop from startTick on for the given number of ticks, then
    // asks it to quit the way a closed window does. Returns the tick at which
    // the loop ended.
    int runFor(int startTick, int ticks)
    {
        msec = startTick;
        secHistoryDepth = 0;
        logicSteps = 0;
        drawnFrames = 0;
        std::thread timer([ticks] {
            for (int i = 0; i < ticks; i++) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                msec++;
            }
            requestQuit();
        });
        mainLoop(nextLogicDeadline());
        int stoppedAt = msec;
        timer.join();
        return stoppedAt;
    }
};

TEST_F(MainLoopTest, RunsUntilAskedToQuitCountingItsStepsAndFrames)
{
    const int ticks = 60;
    int stoppedAt = runFor(0, ticks);

    EXPECT_GE(stoppedAt, ticks);
    EXPECT_EQ(gameState, STATE_QUIT);
    // A step every third tick at the most: steps are never made up.
    EXPECT_GE(logicSteps, 1);
    EXPECT_LE(logicSteps, ticks / 3);
    EXPECT_GE(drawnFrames, 1);
}

TEST_F(MainLoopTest, AQuitGameRunsNoPass)
{
    resetTimers();
    logicSteps = 0;
    drawnFrames = 0;
    gameState = STATE_QUIT;
    mainLoop(nextLogicDeadline());
    EXPECT_EQ(logicSteps, 0);
    EXPECT_EQ(drawnFrames, 0);
    EXPECT_EQ(secHistoryDepth, 0);
}

// One second of msec from each uptime: the loop keeps running, never faster
// than a step every three ticks, and never stalls.
TEST_F(MainLoopTest, OneSecondRunsAtTheStepRateAtAnyUptime)
{
    struct Case { const char* name; int startTick; };
    const Case cases[] = {
        {"start-up", 0},
        {"46.6 hours", 1 << 24},
        {"7.8 days", 1 << 26},
        {"across the wrap of msec", INT_MAX - 50},
    };
    for (const Case& c : cases) {
        gameState = STATE_MENU;
        int stoppedAt = runFor(c.startTick, 100);
        EXPECT_EQ(int(unsigned(stoppedAt) - unsigned(c.startTick)), 100) << c.name;
        EXPECT_LE(logicSteps, 34) << c.name;
        EXPECT_GE(logicSteps, 5) << c.name;
    }
}
