// The newcomer, who does not plan: he knows the lessons of the levels before
// his own, jumps a gap at its edge, learns his level's lesson from his first
// miss, and a seed repeats his race exactly while other seeds time his jumps
// otherwise.
#include <gtest/gtest.h>

#include <string>

#include "Newcomer.h"
#include "StepRunner.h"
#include "flow_fixture.h"

namespace {

// Level 1 of the flow's levels with a gap in its floor from column 7 to
// lastGapColumn, the finish at column 100.
class NewcomerTest : public FlowTest {
protected:
    void startGapLevel(int lastGapColumn)
    {
        curLevel = 1;
        gameStart();
        gameState = STATE_RACE;
        TestLevel level;
        level.cloudRow(19, 0, 6);
        level.cloudRow(19, lastGapColumn + 1, 399);
        level.finishAt(100);
        level.load(curMap);
        countdown = 0;
    }
    // Plays the level until it is decided; answers his keys, step by step.
    std::string race(Newcomer& newcomer)
    {
        std::string keys;
        for (int n = 0; n < 1000 && gameState == STATE_RACE; n++) {
            BotKeys k = newcomer.move(testActor, curMap, sx);
            keys += char('0' + (k.left ? 4 : 0) + (k.right ? 2 : 0) + (k.up ? 1 : 0));
            runnerSetBotKeys(k);
            inputStep();
            logicStep();
        }
        return keys;
    }
};

TEST_F(NewcomerTest, KnowsTheLessonsOfTheLevelsBeforeHisOwn)
{
    struct Case { int level; int skills; };
    const Case cases[] = {
        {1, 0}, {2, 0}, {3, SKILL_HIGH_ROAD}, {4, SKILL_HIGH_ROAD | SKILL_LAND_SHORT},
    };
    for (const Case& c : cases) {
        Newcomer newcomer;
        newcomer.create(c.level, 1);
        EXPECT_EQ(newcomer.retSkills(), c.skills) << "level " << c.level;
    }
}

// A gap of six cells he jumps at its edge and wins; one of eighteen, too
// wide for any jump, he falls into, and learns the long jump his level
// teaches.
TEST_F(NewcomerTest, JumpsAGapAtItsEdgeAndLearnsFromHisFirstMiss)
{
    struct Case { int lastGapColumn; bool falls; int skillsAfter; };
    const Case cases[] = {
        {12, false, SKILL_HIGH_ROAD | SKILL_LAND_SHORT},
        {24, true, SKILL_HIGH_ROAD | SKILL_LAND_SHORT | SKILL_LONG_JUMP},
    };
    for (const Case& c : cases) {
        startGapLevel(c.lastGapColumn);
        int fallsBefore = fallsCaught;
        Newcomer newcomer;
        newcomer.create(4, 1);
        race(newcomer);
        if (!c.falls) {
            EXPECT_EQ(gameState, STATE_WON) << "gap to column " << c.lastGapColumn;
        }
        EXPECT_EQ(fallsCaught > fallsBefore, c.falls) << "gap to column " << c.lastGapColumn;
        EXPECT_EQ(newcomer.retSkills(), c.skillsAfter) << "gap to column " << c.lastGapColumn;
    }
}

TEST_F(NewcomerTest, TheSameSeedRepeatsHisRaceAndOtherSeedsTimeItOtherwise)
{
    std::string first;
    int different = 0;
    for (unsigned seed : {1u, 1u, 2u, 3u, 4u, 5u}) {
        startGapLevel(12);
        std::srand(0);
        Newcomer newcomer;
        newcomer.create(1, seed);
        std::string keys = race(newcomer);
        if (first.empty())
            first = keys;
        else if (seed == 1)
            EXPECT_EQ(keys, first) << "seed 1 twice";
        else
            different += keys != first;
    }
    EXPECT_GT(different, 0) << "seeds 2 to 5 all pressed as seed 1";
}

} // namespace
