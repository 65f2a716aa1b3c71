// The key-plan search the planning players share, with a player of the
// test's own: it runs on where nothing is in the way, finds the jump over a
// gap that running on falls into (and none when it may not jump), stops
// looking once running on is safe for a player who keeps running, and ends
// plans at the finish line only for a player who sees it.
#include <gtest/gtest.h>

#include <vector>

#include "PlanSearch.h"
#include "StepRunner.h"
#include "flow_fixture.h"

namespace {

std::vector<PlanOutcome> judged;

float progressScore(const PlanOutcome& p, const PlanPlayer&)
{
    judged.push_back(p);
    return p.fallen ? -100000 + p.fallX : p.progress;
}

const int delays[] = {0, 2, 4, 8, 12};
const int moves[][2] = {{PLAN_RIGHT, 0}, {PLAN_NO_ARROW, 8}, {PLAN_LEFT, 8}};

PlanPlayer testPlayer()
{
    return {40, 20, 200, delays, 5, moves, 3, 0, false, false, false, 0.0f, {0, 0, 0, 0, 0},
            progressScore};
}

// The flow's level 1 with the pirate standing at its start; with a gap, the
// floor stops at column 6 and goes on from column 17.
class PlanSearchTest : public FlowTest {
protected:
    void standAtTheStart(bool gap, int finishColumn = 100)
    {
        TestLevel level;
        level.cloudRow(19, 0, gap ? 6 : 399);
        if (gap)
            level.cloudRow(19, 17, 399);
        level.finishAt(finishColumn);
        level.load(curMap);
        countdown = 0;
        for (int i = 0; i < 10 && !testActor.retOnGround(); i++) {
            runnerReleaseKeys();
            inputStep();
            logicStep();
        }
        ASSERT_TRUE(testActor.retOnGround());
        float x = testActor.retPos().retXAsPos();
        view.readCells(curMap, int(x) / Map::CELL - LevelView::WIDTH / 4, LevelView::WIDTH, false);
        view.readItems(curMap, x, 1500);
        start = planStart(testActor, sx, scrollSpeed);
        judged.clear();
    }
    LevelView view;
    PlanState start;
};

TEST_F(PlanSearchTest, RunsOnUnlessAGapNeedsAJump)
{
    struct Case { const char* name; bool gap; bool mayJump; bool jumps; };
    const Case cases[] = {
        {"open floor", false, true, false},
        {"a gap ahead", true, true, true},
        {"a gap ahead, no jumping", true, false, false},
    };
    for (const Case& c : cases) {
        standAtTheStart(c.gap);
        Plan best = choosePlan(start, view, testPlayer(), c.mayJump);
        EXPECT_EQ(best.jumpAt >= 0, c.jumps) << c.name;
        if (!c.gap) {
            EXPECT_EQ(best.sideways, PLAN_RIGHT) << c.name;
        }
        bool someClears = false;
        for (const PlanOutcome& o : judged)
            someClears = someClears || !o.fallen;
        EXPECT_EQ(someClears, c.jumps || !c.gap) << c.name;
    }
}

// Running on is judged first; a player who keeps running takes it at once
// where it does not fall, and searches on where it does.
TEST_F(PlanSearchTest, APlayerWhoKeepsRunningStopsAtTheFirstSafePlan)
{
    PlanPlayer runner = testPlayer();
    runner.keepsRunning = true;
    standAtTheStart(false);
    Plan best = choosePlan(start, view, runner);
    EXPECT_EQ(judged.size(), 1u);
    EXPECT_EQ(best.sideways, PLAN_RIGHT);
    EXPECT_EQ(best.jumpAt, -1);
    standAtTheStart(true);
    choosePlan(start, view, runner);
    EXPECT_GT(judged.size(), 1u);
}

// The finish line at column 8: a player who sees it has plans end there,
// finished; one who does not plays them on past it.
TEST_F(PlanSearchTest, OnlyAPlayerWhoSeesTheFinishEndsPlansThere)
{
    for (bool sees : {true, false}) {
        PlanPlayer player = testPlayer();
        player.seesFinish = sees;
        standAtTheStart(false, 8);
        choosePlan(start, view, player);
        ASSERT_FALSE(judged.empty());
        const PlanOutcome& runOn = judged.front();
        EXPECT_EQ(runOn.finished, sees);
        if (sees) {
            EXPECT_LT(runOn.steps, player.horizon + player.tailSteps);
        }
    }
}

} // namespace
