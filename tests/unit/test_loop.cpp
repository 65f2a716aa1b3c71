/*
 * Checks which parts of a pass run, and in what order, by handing runPass five functions that each
 * append their name to one shared trace. The first test varies the draw flag and whether the
 * deadline is reached; the second sends the same parts through the step runner and compares the
 * two traces. The fixture clears the trace and saves the game state before each test, then
 * restores that state afterwards.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StepRunner.h"
#include "shell/Loop.h"
#include "shell/main.h"

namespace {

std::vector<std::string> passTrace;

void framePart() { passTrace.push_back("frame"); }
void windowPart() { passTrace.push_back("window"); }
void inputPart() { passTrace.push_back("input"); }
void desktopPart() { passTrace.push_back("desktop"); }
void logicPart() { passTrace.push_back("logic"); }

const PassParts recording = {framePart, windowPart, inputPart, desktopPart, logicPart};

const std::vector<std::string> wholePass = {"frame", "window", "input", "desktop", "logic"};

class LoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        passTrace.clear();
        savedState = gameState;
        gameState = STATE_MENU;
        resetTimers();
    }
    void TearDown() override
    {
        // The runner keeps the parts it was given, so the headless ones go back in before another
        // test steps the game.
        runnerUsePassParts(headlessPassParts());
        gameState = savedState;
    }
    int savedState = STATE_MENU;
};

} // namespace

TEST_F(LoopTest, APassDrawsThenRunsTheLogicOnceItIsDue)
{
    struct Case {
        bool draw;
        int ticksToDeadline;
        std::vector<std::string> parts;
    } cases[] = {
        {true, 0, wholePass},
        {false, 0, {"window", "input", "desktop", "logic"}},
        {true, 1, {"frame"}},
        {false, 1, {}},
    };
    for (const Case& c : cases) {
        passTrace.clear();
        // A deadline equal to msec is already due; one tick ahead, the frame is the most that may
        // run.
        bool stepped = runPass(recording, c.draw, msec + c.ticksToDeadline);
        EXPECT_EQ(passTrace, c.parts) << "draw " << c.draw << " due in " << c.ticksToDeadline;
        EXPECT_EQ(stepped, c.ticksToDeadline == 0);
    }
}

// The step runner's step is the game's pass, part for part, its window and
// desktop parts being no-ops rather than left out.
TEST_F(LoopTest, TheStepRunnersStepIsTheGamesPass)
{
    runPass(recording, true, msec);
    std::vector<std::string> game = passTrace;
    passTrace.clear();
    runnerUsePassParts(recording);
    runnerStep(true);
    EXPECT_EQ(game, wholePass);
    EXPECT_EQ(passTrace, game);
}
