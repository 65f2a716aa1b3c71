/*
 * Puts a game into a level for tests: the level files are written and made the working directory
 * before gameStart runs, and after that the tests drive the game one runner step at a time.
 */
#include "flow_fixture.h"

#include <cstdlib>

#include "StepRunner.h"

LevelDirectory::LevelDirectory(int finishColumn) : dir("ransom-levels-")
{
    TestLevel level;
    flatLevel(level, finishColumn);
    for (int i = 1; i <= 4; i++)
        level.save(dir.file("map" + std::to_string(i) + ".bmp"));
    // Declared after dir, this is destroyed first, so the old working directory is back before the
    // scratch one is removed.
    inside.reset(new WorkingDirectory(dir.path()));
}

void FlowTest::SetUp()
{
    ShellTest::SetUp();
    levels.reset(new LevelDirectory());
    releaseLatches();
    curLevel = 1;
    gameStart();
    gameState = STATE_RACE;
}

void FlowTest::TearDown()
{
    levels.reset();
    ShellTest::TearDown();
}

void FlowTest::stepWith(std::initializer_list<int> keys)
{
    runnerSetKeys(keys);
    runnerStep(false);
}

void FlowTest::chooseInGameMenuEntry(int downs)
{
    stepWith({});
    stepWith({KEY_ESC});
    for (int i = 0; i < downs; i++) {
        stepWith({});
        stepWith({KEY_DOWN});
    }
    stepWith({});
    stepWith({KEY_ENTER});
}

void FlowTest::startLevelOneAlike()
{
    curLevel = 1;
    gameStart();
    testActor.setPos(makeVector2(60, 100, -1));
    testActor.move(&curMap);
    // Seeded right before the second start, so each call races on the same random sequence.
    std::srand(0);
    gameStart();
    gameState = STATE_RACE;
    for (BITMAP* p : page)
        clear_to_color(p, 0);
}
