/*
 * Runs the race one logic step at a time, with the given keys down in that step, then compares the
 * game's globals and both characters with what the rules ask for. The tests follow a level from
 * its start through countdown, pause, in-game menu and finish to the victory screen, and write
 * globals such as gameState directly to reach a situation. A level starts with a countdown of 150
 * that holds the world still, so a test that needs movement at once sets it to 0 after the start.
 * Key latches carry over between steps, so a second press needs a step without the key first.
 */
#include "shell/Input.h"
#include "StepRunner.h"
#include "flow_fixture.h"

TEST_F(FlowTest, LevelStartSetsUpBothCharactersAndTheCamera)
{
    // These values differ from those of a level start, so a reset that gameStart left out would
    // show below. curLevel is the exception: it must still be 3 afterwards.
    sx = 500;
    scrollSpeed = -3;
    paused = true;
    ingameMenu = true;
    storyFrame = 3;
    countdown = 7;
    curLevel = 3;
    gameStart();
    EXPECT_EQ(sx, 0.0f);
    EXPECT_EQ(sy, 0.0f);
    EXPECT_EQ(scrollSpeed, 7.0f);
    EXPECT_FALSE(paused);
    EXPECT_FALSE(ingameMenu);
    EXPECT_EQ(storyFrame, 0);
    EXPECT_EQ(countdown, 150);
    EXPECT_EQ(curLevel, 3);
    EXPECT_FLOAT_EQ(pirateX(), 60.0f);
    EXPECT_FLOAT_EQ(testActor.retPos().retYAsPos(), 470.0f);
    EXPECT_EQ(testActor.retWidth(), 120);
    EXPECT_EQ(testActor.retHeight(), 160);
    EXPECT_FLOAT_EQ(testActor.retAtts().maxSpeed, 15.0f);
    EXPECT_EQ(lep.retX(), 400.0f);
    EXPECT_EQ(lep.retY(), 70.0f);
    EXPECT_EQ(lep.retSpeed(), 8.0f);
    EXPECT_EQ(curMap.retFinishPos(), 3000);
}

TEST_F(FlowTest, TheCountdownFreezesTheWorldForOneHundredFiftySteps)
{
    // The 150th step brings the countdown to 0 but still moves nothing. The step after it is the
    // first to move the camera, by 7, and the pirate, from 60 to 70.
    for (int i = 0; i < 150; i++)
        stepWith({KEY_RIGHT});
    EXPECT_EQ(countdown, 0);
    EXPECT_EQ(lep.retX(), 400.0f);
    EXPECT_EQ(sx, 0.0f);
    EXPECT_FLOAT_EQ(pirateX(), 60.0f);
    stepWith({KEY_RIGHT});
    EXPECT_GE(lep.retX(), 408.0f);
    EXPECT_EQ(sx, 7.0f);
    EXPECT_FLOAT_EQ(pirateX(), 70.0f);
}

TEST_F(FlowTest, PausingStopsTheCountdownAndTheWorld)
{
    stepWith({KEY_P});
    EXPECT_TRUE(paused);
    EXPECT_EQ(countdown, 149);  // the countdown ran before P was seen
    for (int i = 0; i < 200; i++)
        stepWith({});
    EXPECT_EQ(countdown, 149);
    // The step that lifts the pause leaves 149 as well, because the countdown had its turn while
    // the game was still paused. The empty steps before it let go of P, so this is a new press.
    stepWith({KEY_P});
    EXPECT_FALSE(paused);
    EXPECT_EQ(countdown, 149);
    stepWith({});
    EXPECT_EQ(countdown, 148);
}

TEST_F(FlowTest, TheFinishTestsDecideWonAndLost)
{
    struct Case { int before; bool pirateThere; bool lepThere; int after; };
    // States 1 to 4 are race, won, leprechaun finished and lost. The pirate's arrival turns 1 into
    // 2, even together with the leprechaun, and 3 into 4; the leprechaun alone turns 1 into 3.
    // States 2 and 4 stay as they are.
    const Case cases[] = {
        {1, true, true, 2},    // together: won
        {1, false, true, 3},
        {1, true, false, 2},
        {3, true, false, 4},
        {3, true, true, 4},
        {2, false, true, 2},
        {4, true, true, 4},
        {1, false, false, 1},
    };
    for (const Case& c : cases) {
        gameStart();
        gameState = c.before;
        // The finish counts as reached at x 3000; 2999 is one pixel short.
        testActor.setPos(makeVector2(c.pirateThere ? 3000 : 2999, 470, -1));
        lep.create(c.lepThere ? 3000 : 2999, 70, 115, 111);
        checkWinLoose();
        EXPECT_EQ(gameState, c.after) << c.before << " " << c.pirateThere << c.lepThere;
        EXPECT_EQ(lep.retSpeed(), c.lepThere ? 0.0f : 8.0f);
    }
}

TEST_F(FlowTest, TheOpponentFirstThenThePlayerLoses)
{
    countdown = 0;
    int stepsToThree = 0;
    // At his starting speed of 8 the leprechaun needs about 325 steps for the 2600 pixels from x
    // 400. The limit of 1000 ends the loop if the state never changes, and the assertion then
    // reports it.
    while (gameState == STATE_RACE && stepsToThree < 1000) {
        stepWith({});
        stepsToThree++;
    }
    ASSERT_EQ(gameState, STATE_LEP_FINISHED);
    float lepAtFinish = lep.retX();
    EXPECT_GE(lepAtFinish, 3000.0f);
    EXPECT_LT(lepAtFinish, 3013.0f);
    EXPECT_EQ(lep.retSpeed(), 0.0f);
    int stepsToFour = 0;
    while (gameState == STATE_LEP_FINISHED && stepsToFour < 1000) {
        stepWith({});
        stepsToFour++;
    }
    EXPECT_EQ(gameState, STATE_LOST);
    EXPECT_EQ(lep.retX(), lepAtFinish);
}

TEST_F(FlowTest, RunningRightWinsTheLevel)
{
    countdown = 0;
    // Even at the 10 pixels of his first step the pirate covers the 2940 pixels to the finish in
    // 294 steps, within the limit of 400 and ahead of the leprechaun.
    for (int i = 0; i < 400 && gameState == STATE_RACE; i++)
        stepWith({KEY_RIGHT});
    EXPECT_EQ(gameState, STATE_WON);
    EXPECT_LT(lep.retX(), 3000.0f);
}

TEST_F(FlowTest, TheArrowKeysAreIgnoredOnceTheLevelIsDecided)
{
    struct Case { int state; bool keysTaken; };
    const Case cases[] = {
        {STATE_RACE, true}, {STATE_WON, false}, {STATE_LEP_FINISHED, true}, {STATE_LOST, false}};
    for (const Case& c : cases) {
        gameStart();
        // Has to follow gameStart, which puts the countdown back to 150; with that running, RIGHT
        // would not move the pirate in any state.
        countdown = 0;
        gameState = c.state;
        stepWith({KEY_RIGHT});
        EXPECT_EQ(pirateVx() > 0, c.keysTaken) << "state " << c.state;
        EXPECT_EQ(sx, 7.0f) << "the camera keeps scrolling in state " << c.state;
    }
}

TEST_F(FlowTest, LeftWinsOverRight)
{
    countdown = 0;
    stepWith({KEY_LEFT, KEY_RIGHT});
    EXPECT_LT(pirateVx(), 0.0f);
}

TEST_F(FlowTest, PAndEscActOncePerPress)
{
    struct Case { std::initializer_list<int> keys; bool paused; bool menu; };
    // The rows are one continuous sequence, each starting from the pause, menu and latch the row
    // before left. P and ESC block each other: P pressed while ESC is still held does nothing
    // until a row without keys.
    const Case cases[] = {
        {{KEY_P}, true, false},
        {{KEY_P}, true, false},      // held: once
        {{}, true, false},
        {{KEY_P}, false, false},
        {{}, false, false},
        {{KEY_ESC}, true, true},
        {{KEY_ESC, KEY_P}, true, true},  // still latched
        {{}, true, true},
        {{KEY_P}, false, true},      // the world runs behind the menu
        {{}, false, true},
        {{KEY_ESC}, true, false},    // menu gone, the game stays paused
        {{}, true, false},
        {{KEY_P, KEY_ESC}, true, true},  // together: the menu, pause unchanged
    };
    int row = 0;
    for (const Case& c : cases) {
        stepWith(c.keys);
        EXPECT_EQ(paused, c.paused) << "row " << row;
        EXPECT_EQ(ingameMenu, c.menu) << "row " << row;
        row++;
    }
}

TEST_F(FlowTest, SpaceLeadsOnEvenWhilePausedOrUnderTheMenu)
{
    struct Case { int state; bool paused; bool menu; int level; int nextState; int nextLevel; };
    const Case cases[] = {
        {STATE_WON, false, false, 1, STATE_RACE, 2},
        {STATE_WON, true, false, 2, STATE_RACE, 3},
        {STATE_WON, true, true, 3, STATE_RACE, 4},
        {STATE_WON, false, false, 4, STATE_VICTORY, 5},
        {STATE_LOST, true, true, 2, STATE_RACE, 2},
        {STATE_LOST, false, false, 3, STATE_RACE, 3},
        {STATE_RACE, false, false, 2, STATE_RACE, 2},
        {STATE_LEP_FINISHED, false, false, 2, STATE_LEP_FINISHED, 2},
    };
    for (const Case& c : cases) {
        // Without this the SPACE of the previous case would still count as held, and this case's
        // press would be ignored.
        releaseLatches();
        curLevel = c.level;
        gameStart();
        // 1234 is a marker: the leprechaun is back at 400 only if the step started a level. The
        // countdown tells the same, since it is still 150 after such a step and has moved on from
        // 150 otherwise.
        lep.create(1234, 70, 115, 111);
        gameState = c.state;
        paused = c.paused;
        ingameMenu = c.menu;
        stepWith({KEY_SPACE});
        EXPECT_EQ(gameState, c.nextState) << "state " << c.state << " level " << c.level;
        EXPECT_EQ(curLevel, c.nextLevel) << "state " << c.state << " level " << c.level;
        bool levelStarted = c.nextState == STATE_RACE && c.state != STATE_RACE;
        EXPECT_EQ(countdown == 150, levelStarted) << "state " << c.state;
        EXPECT_EQ(lep.retX() == 400.0f, levelStarted) << "state " << c.state;
    }
}

TEST_F(FlowTest, AfterTheLastLevelTheSceneStaysFrozenUnderTheVictoryScreen)
{
    curLevel = 4;
    gameStart();
    countdown = 0;
    for (int i = 0; i < 20; i++)
        stepWith({});
    gameState = STATE_WON;
    stepWith({KEY_SPACE});
    ASSERT_EQ(gameState, STATE_VICTORY);
    // Taken after the step that entered the victory state, so the 20 steps that follow must not
    // move anything, even with RIGHT held.
    float lepX = lep.retX();
    float camera = sx;
    for (int i = 0; i < 20; i++)
        stepWith({KEY_RIGHT});
    EXPECT_EQ(gameState, STATE_VICTORY);
    EXPECT_EQ(lep.retX(), lepX);
    EXPECT_EQ(sx, camera);
    stepWith({});
    stepWith({KEY_SPACE});
    EXPECT_EQ(gameState, STATE_MENU);
}

TEST_F(FlowTest, ContinueLetsTheWorldMoveInTheSameStep)
{
    countdown = 0;
    stepWith({KEY_ESC});
    ASSERT_TRUE(ingameMenu);
    stepWith({});
    selected = 0;
    stepWith({KEY_ENTER});
    EXPECT_FALSE(ingameMenu);
    EXPECT_FALSE(paused);
    EXPECT_GT(lep.retX(), 400.0f);
}

TEST_F(FlowTest, TheInGameMenuRestartsOrLeavesTheLevel)
{
    countdown = 0;
    for (int i = 0; i < 30; i++)
        stepWith({KEY_RIGHT});
    stepWith({KEY_ESC});
    stepWith({});
    selected = 1;
    stepWith({KEY_ENTER});
    EXPECT_EQ(gameState, STATE_RACE);
    EXPECT_EQ(countdown, 149);  // the logic step after the menu counts at once
    EXPECT_FALSE(ingameMenu);
    EXPECT_FALSE(paused);
    EXPECT_FLOAT_EQ(pirateX(), 60.0f);
    // Setting selected to 1 restarted the level above, yet this call with 1 ends in the main menu
    // with selected at 2, so its argument is not the value selected ends up with.
    chooseInGameMenuEntry(1);
    EXPECT_EQ(gameState, STATE_MENU);
    EXPECT_TRUE(ingameMenu);  // left as they were until the next level start
    EXPECT_TRUE(paused);
    EXPECT_EQ(selected, 2);
}

// The victory screen's latch starts set: the SPACE still held from the last
// level does not leave it.
TEST_F(FlowTest, TheSpaceHeldFromTheLastLevelDoesNotLeaveTheVictoryScreen)
{
    resetLatches();
    gameState = STATE_VICTORY;
    key[KEY_SPACE] = 1;
    // Both calls see SPACE down with the latch set and stay. The call with the key up clears the
    // latch, and only the press after that leaves.
    moveWin();
    moveWin();
    EXPECT_EQ(gameState, STATE_VICTORY);
    key[KEY_SPACE] = 0;
    moveWin();
    key[KEY_SPACE] = 1;
    moveWin();
    EXPECT_EQ(gameState, STATE_MENU);
}
