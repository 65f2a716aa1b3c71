/*
 * Steps the game through the runner with chosen keys held and looks at the state, the two pages
 * and the leprechaun's position afterwards. The tests set the globals they depend on first, since
 * the runner works on the same ones.
 */
#include <cstdlib>
#include <vector>

#include "StepRunner.h"
#include "flow_fixture.h"

class StepRunnerTest : public FlowTest {
protected:
    // The leprechaun's places over a race from a fresh level start.
    std::vector<float> race(bool draw)
    {
        // Seeded before gameStart, so that any random choice made there repeats from one call to
        // the next.
        std::srand(0);
        gameStart();
        gameState = STATE_RACE;
        countdown = 0;
        std::vector<float> places;
        runnerSetKeys({KEY_RIGHT});
        for (int i = 0; i < 60; i++) {
            runnerStep(draw);
            places.push_back(lep.retX());
        }
        return places;
    }
};

TEST_F(StepRunnerTest, AStepDrawsTheFrameBeforeItsLogic)
{
    gameState = STATE_MENU;
    selected = 0;
    curPage = 0;
    backgr = page[0];
    runnerHold({KEY_ENTER}, 1);
    // One step has already moved the state on, yet page 0 still holds the menu, because it was
    // drawn first.
    EXPECT_EQ(gameState, STATE_STORY);
    EXPECT_EQ(getpixel(page[0], 5, 5), makecol(150, 100, 50));  // the menu's picture
    runnerHold({}, 1);
    EXPECT_EQ(getpixel(page[1], 5, 5), makecol(0, 0, 0));  // then the story's black
}

TEST_F(StepRunnerTest, NothingRunsOnceTheGameHasQuit)
{
    gameState = STATE_QUIT;
    long before = runnerStepCount();
    runnerHold({KEY_ENTER}, 3);
    EXPECT_EQ(runnerStepCount(), before);
    EXPECT_EQ(gameState, STATE_QUIT);
}

TEST_F(StepRunnerTest, ARaceReplaysExactlyAndDrawnCloudsShapeItsRandomSteps)
{
    std::vector<float> drawn = race(true);
    EXPECT_EQ(race(true), drawn);
    // Drawing a cloud reseeds the shared generator, so undrawn steps go on with other random
    // values.
    EXPECT_NE(race(false), drawn);
}

TEST_F(StepRunnerTest, RunUntilStateStopsAtTheState)
{
    countdown = 0;
    runnerSetKeys({});
    EXPECT_TRUE(runnerRunUntilState(STATE_LEP_FINISHED, 1000));
    EXPECT_EQ(gameState, STATE_LEP_FINISHED);
    // The step limit ends the wait, and the result is then false.
    EXPECT_FALSE(runnerRunUntilState(STATE_WON, 5));
}
