// The game shell's hub: the start-up's check of data.dat, the clock and the
// logic steps' deadlines, the main loop, the menus, a level from its start
// to its end screen, the frames, the power-saving loop, and a whole game
// played through.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "input/Controller.h"
#include "shell/GameWindow.h"
#include "shell/Loop.h"
#include "shell/QuitSignals.h"
#include "shell/SavedChoices.h"
#include "shell/RaceView.h"
#include "shell/IngameMenu.h"
#include "shell/MainMenu.h"
#include "shell/RaceScreen.h"
#include "shell/Screens.h"
#include "shell/VictoryScreen.h"
#include "shell/main.h"
#include "StepRunner.h"
#include "fake_data.h"
#include "flow_fixture.h"
#include "game_child.h"
#include "loop_race.h"

// ---------------------------------------------------------------------------
// The start-up's check of data.dat

TEST(MainDatafileCheckTest, AcceptsSixteenObjectsOfTheRightTypes)
{
    FakeData fake;
    EXPECT_STREQ(mainDatafileProblem(fake.objects()), "");
}

TEST(MainDatafileCheckTest, NamesTheProblemOfADamagedFile)
{
    // An index of -1 means that kind of damage is not wanted. Zero is a real value, since
    // truncating at 0 gives a file with no objects, so the checks below compare with >= 0 rather
    // than testing for non-zero.
    struct Case { int truncateAt; int retypeIndex; int newType; const char* problem; };
    const Case cases[] = {
        {12, -1, 0, "Error loading data.dat: the game needs 16 objects, the file holds 12"},
        {0, -1, 0, "Error loading data.dat: the game needs 16 objects, the file holds 0"},
        {-1, 3, DAT_BITMAP, "Error loading data.dat: object 3 is not a font"},
        {-1, 9, DAT_SAMPLE, "Error loading data.dat: object 9 is not a MIDI tune"},
        {-1, 10, DAT_FONT, "Error loading data.dat: object 10 is not a sample"},
        {-1, 15, DAT_DATA, "Error loading data.dat: object 15 is not a bitmap"},
    };
    for (const Case& c : cases) {
        FakeData fake;
        if (c.truncateAt >= 0)
            fake.truncate(c.truncateAt);
        if (c.retypeIndex >= 0)
            fake.retype(c.retypeIndex, c.newType);
        EXPECT_STREQ(mainDatafileProblem(fake.objects()), c.problem);
    }
    // No object list at all has a message of its own, apart from the list of zero objects in the
    // second row.
    EXPECT_STREQ(mainDatafileProblem(nullptr),
                 "Error loading data.dat: the file is missing or unreadable");
}

// ---------------------------------------------------------------------------
// The clock and the logic steps' deadlines

class MainTimingTest : public testing::Test {
protected:
    void SetUp() override { resetTimers(); }
    // One pass of the main loop as the rate sees it. calcFps stamps whatever msec holds, so the
    // tick has to be set before the call.
    void passAt(int tick)
    {
        msec = tick;
        calcFps();
    }
};

// A single stamp spans no intervals and no ticks, so the rate is 0 / 0. Comparing NaN with a
// number by > is false, so a test such as fps > 30 turns the frame down without a special case for
// the first pass.
TEST_F(MainTimingTest, OneStampIsNotANumberSoTheFirstPassSkipsDrawing)
{
    passAt(7);
    EXPECT_TRUE(std::isnan(fps));
    EXPECT_FALSE(fps > 30.0f);
}

// Two stamps at the same tick make one interval over zero ticks. In floating point that division
// gives positive infinity, which is above any finite threshold, so such fast passes count as fast
// enough to draw.
TEST_F(MainTimingTest, PassesWithinOneTickGiveInfinity)
{
    passAt(7);
    passAt(7);
    EXPECT_TRUE(std::isinf(fps) && fps > 0);
}

TEST_F(MainTimingTest, RateIsPassesPerSecondOverTheWindow)
{
    // The rate is intervals over ticks times 100, and there is one interval fewer than there are
    // passes. Eleven passes two ticks apart give 10 / 20 * 100 = 50; four passes four ticks apart
    // give 3 / 12 * 100 = 25.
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

// The first fifty stamps, 0 to 49, fill the window. Ten more at 100 to 190 push out 0 to 9, so the
// oldest left is 10 and the newest 190: 49 intervals over 180 ticks, about 27.2 passes a second.
TEST_F(MainTimingTest, WindowHoldsTheLatestFiftyStamps)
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

// The two passes are one interval of two ticks, hence 50. A reset empties the window and puts msec
// back to 0, but fps holds its last value until calcFps runs again, so code that reads it straight
// after a reset sees the old rate.
TEST_F(MainTimingTest, ResetClearsStampsButKeepsTheRate)
{
    passAt(1);
    passAt(3);
    resetTimers();
    EXPECT_EQ(msec, 0);
    EXPECT_EQ(secHistoryDepth, 0);
    EXPECT_EQ(secHistory[1], 0);
    EXPECT_FLOAT_EQ(fps, 50.0f);
}

// The deadline is a tick, not a waiting time: the step is due as soon as msec reaches it. With the
// deadline at 3, ticks 0, 1 and 2 are too early and tick 3 itself counts.
TEST_F(MainTimingTest, FirstLogicStepFallsDueThreeTicksAfterTheDeadlineIsSet)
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

// The first deadline is 103, yet the pass ends at 110. The new deadline counts from the tick the
// late step ran at, giving 113, not from the old deadline, which would give 106 and a second step
// at once. A slow machine therefore slows the game down instead of making it jump.
TEST_F(MainTimingTest, ALateStepIsNotMadeUpTheNextIsDueThreeTicksLater)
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

TEST_F(MainTimingTest, StepsFallDueEveryThreeTicksAtAnyUptime)
{
    struct Case { const char* name; int startTick; };
    const Case cases[] = {
        {"start-up", 0},
        {"46.6 hours, where a float deadline starts to round up", 1 << 24},
        {"7.8 days, where a float deadline fires in bursts", 1 << 26},
        {"248 days, across the wrap of msec", INT_MAX - 10},
    };
    // Ten steps cover thirty ticks, so the last row crosses the wrap on the way: starting at
    // INT_MAX - 10, the first three steps still fall before it and the fourth after it. The gaps
    // must stay at three there too, which a plain "msec >= deadline" would not give.
    for (const Case& c : cases)
        EXPECT_EQ(stepGaps(c.startTick, 10), std::vector<int>(10, 3)) << c.name;
}

// The designed deadline, msec + 3.3333335 kept as a float and truncated, falls
// due exactly where the integer one does until float rounding takes over.
TEST_F(MainTimingTest, IntegerDeadlineMatchesTheFloatOneWhileFloatsHoldIt)
{
    // This is 2^24 - 3. One tick later the sum is about 16777217.33, and above 2^24 a float holds
    // only even whole numbers, so it is stored as 16777218 where the integer deadline is 16777217.
    // At 16777213 the sum still rounds to 16777216, the same as the integer one.
    const int lastExact = 16777213;
    int firstMismatch = -1;
    for (int tick = 0; tick <= lastExact + 1 && firstMismatch < 0; tick++) {
        float designed = float(tick) + 3.3333335f;
        msec = tick;
        if (int(designed) != nextLogicDeadline())
            firstMismatch = tick;
    }
    // The search stops at the first tick where the two disagree. Had they agreed all the way,
    // firstMismatch would still be -1 and this would fail, so the test pins down both the range
    // that matches and the place where it ends.
    EXPECT_EQ(firstMismatch, lastExact + 1);
}

// ---------------------------------------------------------------------------
// The main loop

// The main loop driven by a stand-in for Allegro's timer: a thread that
// advances msec faster than real time, so the loop's own rules, not the
// clock, decide what it counts.

class MainLoopTest : public ShellTest {
protected:
    // Runs the loop from startTick on for the given number of ticks, then
    // asks it to quit the way a closed window does. Returns the tick at which
    // the loop ended.
    int runFor(int startTick, int ticks)
    {
        // The counters and the stamp count are globals that the last run left behind. They are
        // cleared here rather than in SetUp because one test calls runFor several times and checks
        // the counts after each run.
        msec = startTick;
        secHistoryDepth = 0;
        logicSteps = 0;
        drawnFrames = 0;
        std::thread timer([ticks] {
            for (int i = 0; i < ticks; i++) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                msec++;
            }
            // The quit is asked for after the last tick, so msec no longer moves once the loop can
            // see the request. That is what makes the returned tick exact, startTick plus ticks,
            // when the loop runs until it is told to stop.
            requestQuit();
        });
        // The timer thread is already running, so msec may have moved on before this deadline is
        // worked out. That can put the first step off a little but cannot add one, so the upper
        // limits on the step count still hold.
        mainLoop(nextLogicDeadline());
        int stoppedAt = msec;
        // A std::thread that is destroyed while still joinable ends the whole program, so the join
        // has to come before the function returns.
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
    // Sixty ticks leave room for twenty steps. The lower limits are only one step and one frame,
    // as a busy machine may run few passes while the timer thread goes on ticking.
    EXPECT_LE(logicSteps, ticks / 3);
    EXPECT_GE(drawnFrames, 1);
}

// The loop has to look at the state before its first pass, not after it. A single pass would stamp
// the rate window, so the zero depth shows that not even the start of one was run.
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
        // The run before ended in STATE_QUIT, in which mainLoop runs no pass at all; without this
        // line each later row would stop at once with no steps.
        gameState = STATE_MENU;
        int stoppedAt = runFor(c.startTick, 100);
        // From INT_MAX - 50, a hundred ticks end on a negative msec. Subtracting as unsigned
        // counts modulo 2^32 and still gives 100, where a signed subtraction would overflow, which
        // is undefined.
        EXPECT_EQ(int(unsigned(stoppedAt) - unsigned(c.startTick)), 100) << c.name;
        // A hundred ticks hold 33 whole gaps of three, so 34 leaves one to spare. The low limit of
        // 5 is far below that: it catches a loop that stalls at a large tick count, not one that
        // is merely slow.
        EXPECT_LE(logicSteps, 34) << c.name;
        EXPECT_GE(logicSteps, 5) << c.name;
    }
}

// ---------------------------------------------------------------------------
// The menus

class MainMenuTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A latch still set from an earlier test would swallow the first key press of this one.
        releaseLatches();
    }
};

TEST_F(MainMenuTest, UpAndDownWrapAroundTheThreeEntries)
{
    // Entry 0 is Play, 1 the language switch and 2 Quit. The first two rows cross the ends of the
    // list, UP from 0 to 2 and DOWN from 2 to 0; the other two are plain moves.
    struct Case { int from; int keyCode; int to; };
    const Case cases[] = {
        {0, KEY_UP, 2}, {2, KEY_DOWN, 0}, {0, KEY_DOWN, 1}, {1, KEY_UP, 0},
    };
    for (const Case& c : cases) {
        selected = c.from;
        pressFor(menuLogic, {c.keyCode});
        EXPECT_EQ(selected, c.to) << "from " << c.from;
    }
}

TEST_F(MainMenuTest, AHeldKeyMovesTheHighlightOnce)
{
    // The first of the five steps moves the highlight from 0 to 1 and sets the latch, so the other
    // four do nothing. The latch is one for the whole menu, not one per key: swapping DOWN for UP
    // without a step in between keeps it set, and it takes a step with no key down before UP moves
    // the highlight back to 0.
    key[KEY_DOWN] = 1;
    for (int step = 0; step < 5; step++)
        menuLogic();
    EXPECT_EQ(selected, 1);
    key[KEY_DOWN] = 0;
    key[KEY_UP] = 1;  // still latched by DOWN: every key must be released first
    menuLogic();
    EXPECT_EQ(selected, 1);
    key[KEY_UP] = 0;
    menuLogic();
    key[KEY_UP] = 1;
    menuLogic();
    EXPECT_EQ(selected, 0);
}

TEST_F(MainMenuTest, EnterOnPlaySetsUpLevelOneBehindTheStory)
{
    // Leftovers of an earlier game, which Play has to replace: it always starts from level 1 and
    // the first story picture. The level is already set up behind the story, so the countdown
    // stands at its full 150 while the pictures show.
    curLevel = 3;
    storyFrame = 2;
    pressFor(menuLogic, {KEY_ENTER});
    EXPECT_EQ(gameState, STATE_STORY);
    EXPECT_EQ(curLevel, 1);
    EXPECT_EQ(countdown, 150);
    EXPECT_EQ(storyFrame, 0);
}

TEST_F(MainMenuTest, EnterOnTheSwitchChangesTheLanguage)
{
    selected = 1;
    pressFor(menuLogic, {KEY_ENTER});
    // phrases points at one of two text tables, so the comparison is of addresses, not of texts.
    // Choosing the entry again switches back, and the menu stays open both times.
    EXPECT_EQ(phrases, french);
    EXPECT_EQ(gameState, STATE_MENU);
    pressFor(menuLogic, {KEY_ENTER});
    EXPECT_EQ(phrases, english);
}

// The result depends on the order inside one step. If ENTER were read first, it would choose Play,
// still highlighted at that moment, and the state would be STATE_STORY.
TEST_F(MainMenuTest, UpWithEnterMovesFirstThenChooses)
{
    pressFor(menuLogic, {KEY_UP, KEY_ENTER});  // Play -> Quit, then Quit is chosen
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(gameState, STATE_QUIT);
}

TEST_F(MainMenuTest, EnterHeldFromTheInGameMenuChoosesNothingInTheMainMenu)
{
    // The two menus keep separate latches. Play sets the main menu's, and since menuLogic is not
    // called during the race, letting go of ENTER there goes unnoticed. The in-game menu's own
    // latch is clear, so the second ENTER acts in it. Back in the main menu the highlight is on 2,
    // which is Quit there: without the old latch, the same key press would go on to end the game.
    key[KEY_ENTER] = 1;
    menuLogic();  // Play: the main menu is not asked again until the game returns
    key[KEY_ENTER] = 0;
    EXPECT_EQ(gameState, STATE_STORY);
    gameState = STATE_RACE;
    ingameMenu = true;
    selected = 2;
    key[KEY_ENTER] = 1;
    ingameMenuLogic();  // Back to Menu
    EXPECT_EQ(gameState, STATE_MENU);
    menuLogic();        // the same ENTER, still latched from Play
    EXPECT_EQ(gameState, STATE_MENU);
    EXPECT_EQ(selected, 2);
}

// There is one selected for both menus, so a move in the in-game menu carries over: 0 to 1 in the
// main menu, 1 to 2 in the race, then 2 wraps to 0 back in the main menu. Code that opens a menu
// cannot count on the highlight being at the top.
TEST_F(MainMenuTest, BothMenusShareTheHighlight)
{
    pressFor(menuLogic, {KEY_DOWN});
    EXPECT_EQ(selected, 1);
    gameState = STATE_RACE;
    pressFor(ingameMenuLogic, {KEY_DOWN});
    EXPECT_EQ(selected, 2);
    pressFor(menuLogic, {KEY_DOWN});
    EXPECT_EQ(selected, 0);
}

TEST_F(MainMenuTest, FrameShowsTheHighlightedEntryInRed)
{
    const int red = makecol(200, 0, 0);
    // Counts the red pixels in ten rows from top, in a band around the middle of the 800-pixel
    // screen. The entries lie 70 rows apart, at 390, 460 and 530, so each call sees just one of
    // them.
    auto redRows = [&](int top) {
        int found = 0;
        for (int y = top; y < top + 10; y++)
            for (int x = 370; x < 430; x++)
                found += pixel(x, y) == red;
        return found;
    };
    selected = 1;
    menuGraphics();  // drew into page 0, now drawing goes to page 1
    backgr = page[0];
    EXPECT_EQ(redRows(390), 0);
    EXPECT_GT(redRows(460), 0);
    EXPECT_EQ(redRows(530), 0);
}

// curPage and backgr have to change together: backgr is the page the next frame goes to, so after
// a frame the finished picture is on the other one. The frame tests further down rely on this to
// find what was drawn.
TEST_F(MainMenuTest, PageFlippingAlternatesThePages)
{
    curPage = 0;
    backgr = page[0];
    menuGraphics();
    EXPECT_EQ(curPage, 1);
    EXPECT_EQ(backgr, page[1]);
    menuGraphics();
    EXPECT_EQ(curPage, 0);
    EXPECT_EQ(backgr, page[0]);
}

// ---------------------------------------------------------------------------
// A level from its start to its end screen

using MainFlowTest = FlowTest;

TEST_F(MainFlowTest, LevelStartSetsUpBothCharactersAndTheCamera)
{
    // These are the remains of a level in play, set so that a value gameStart forgot would show.
    // curLevel is the exception: gameStart reads it and must leave it alone, since the callers
    // choose the level.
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

TEST_F(MainFlowTest, TheCountdownFreezesTheWorldForOneHundredFiftySteps)
{
    // The key is held all the while to show that the countdown blocks the player as well as the
    // leprechaun and the camera. Step 150 brings the count to 0 without moving anything; step 151
    // is the first that does, taking the camera from 0 to 7 and the leprechaun at least 8 on from
    // 400.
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

TEST_F(MainFlowTest, PausingStopsTheCountdownAndTheWorld)
{
    stepWith({KEY_P});
    EXPECT_TRUE(paused);
    EXPECT_EQ(countdown, 149);  // the countdown ran before P was seen
    for (int i = 0; i < 200; i++)
        stepWith({});
    EXPECT_EQ(countdown, 149);
    // The countdown comes before the keys in a step. The step that pauses has therefore already
    // counted, 150 to 149, while the step that ends the pause still finds the game paused and
    // counts nothing. The first step to count again is the one after it, down to 148.
    stepWith({KEY_P});
    EXPECT_FALSE(paused);
    EXPECT_EQ(countdown, 149);
    stepWith({});
    EXPECT_EQ(countdown, 148);
}

TEST_F(MainFlowTest, TheFinishTestsDecideWonAndLost)
{
    // The states are written as numbers here: 1 is the race, 2 won, 3 the leprechaun home first
    // and 4 lost. The finish is at 3000, so 3000 counts as there and 2999 does not. From 1 with
    // both at the line the pirate wins the tie; from 3 his arrival can only lose; 2 and 4 are
    // final.
    struct Case { int before; bool pirateThere; bool lepThere; int after; };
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
        testActor.setPos(makeVector2(c.pirateThere ? 3000 : 2999, 470, -1));
        lep.create(c.lepThere ? 3000 : 2999, 70, 115, 111);
        checkWinLoose();
        EXPECT_EQ(gameState, c.after) << c.before << " " << c.pirateThere << c.lepThere;
        // The leprechaun is stopped at the line whatever the state, also in the rows that begin in
        // 2 or 4, where the result no longer changes. Short of the line he keeps the speed of 8
        // that a level start gives him.
        EXPECT_EQ(lep.retSpeed(), c.lepThere ? 0.0f : 8.0f);
    }
}

TEST_F(MainFlowTest, TheOpponentFirstThenThePlayerLoses)
{
    countdown = 0;
    int stepsToThree = 0;
    // With no key held the pirate still gets to the line, as the camera pushes him along, but
    // after the leprechaun. The race thus goes through STATE_LEP_FINISHED before STATE_LOST. The
    // limit of 1000 steps turns a race that never ends into a failed check instead of a hang.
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

TEST_F(MainFlowTest, RunningRightWinsTheLevel)
{
    countdown = 0;
    // The loop leaves as soon as the state changes, so the checks see the leprechaun where he was
    // when the race was won, still short of the line at 3000.
    for (int i = 0; i < 400 && gameState == STATE_RACE; i++)
        stepWith({KEY_RIGHT});
    EXPECT_EQ(gameState, STATE_WON);
    EXPECT_LT(lep.retX(), 3000.0f);
}

TEST_F(MainFlowTest, TheArrowKeysAreIgnoredOnceTheLevelIsDecided)
{
    // STATE_LEP_FINISHED still takes the arrows because the pirate has yet to reach the line; the
    // level is decided only once he does. The camera is checked in all four states, as it does not
    // stop with the keys.
    struct Case { int state; bool keysTaken; };
    const Case cases[] = {
        {STATE_RACE, true}, {STATE_WON, false}, {STATE_LEP_FINISHED, true}, {STATE_LOST, false}};
    for (const Case& c : cases) {
        gameStart();
        // gameStart has just set the countdown to 150, and during it no arrow would be taken in
        // any state.
        countdown = 0;
        gameState = c.state;
        stepWith({KEY_RIGHT});
        EXPECT_EQ(pirateVx() > 0, c.keysTaken) << "state " << c.state;
        EXPECT_EQ(sx, 7.0f) << "the camera keeps scrolling in state " << c.state;
    }
}

TEST_F(MainFlowTest, LeftWinsOverRight)
{
    countdown = 0;
    // The two arrows do not cancel out: with both held, the pirate runs left.
    stepWith({KEY_LEFT, KEY_RIGHT});
    EXPECT_LT(pirateVx(), 0.0f);
}

TEST_F(MainFlowTest, PAndEscActOncePerPress)
{
    // The rows are one continuous sequence, not separate cases: each is a single step that starts
    // from what the row before left, so their order matters. The empty rows are there to release
    // the latch, which P and ESC share. ESC pauses the game when it opens the menu but leaves the
    // pause on when it closes it, and P can lift the pause behind an open menu.
    struct Case { std::initializer_list<int> keys; bool paused; bool menu; };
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

TEST_F(MainFlowTest, SpaceLeadsOnEvenWhilePausedOrUnderTheMenu)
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
        // SPACE is still latched from the row before and would otherwise be ignored in this one.
        releaseLatches();
        curLevel = c.level;
        gameStart();
        // A place no level start gives, so finding the leprechaun at 400 afterwards proves that
        // the level was set up again and not merely that the state changed.
        lep.create(1234, 70, 115, 111);
        gameState = c.state;
        paused = c.paused;
        ingameMenu = c.menu;
        stepWith({KEY_SPACE});
        EXPECT_EQ(gameState, c.nextState) << "state " << c.state << " level " << c.level;
        EXPECT_EQ(curLevel, c.nextLevel) << "state " << c.state << " level " << c.level;
        // A level that SPACE starts still shows the full 150 at the end of that step, as the
        // countdown has had its turn before the key is read. In the rows where none starts, the
        // 150 that gameStart set above has begun to run down.
        bool levelStarted = c.nextState == STATE_RACE && c.state != STATE_RACE;
        EXPECT_EQ(countdown == 150, levelStarted) << "state " << c.state;
        EXPECT_EQ(lep.retX() == 400.0f, levelStarted) << "state " << c.state;
    }
}

TEST_F(MainFlowTest, AfterTheLastLevelTheSceneStaysFrozenUnderTheVictoryScreen)
{
    curLevel = 4;
    gameStart();
    countdown = 0;
    // Twenty free steps take the leprechaun and the camera away from their starting places, so
    // that a level set up again by mistake would show as well as one that goes on moving.
    for (int i = 0; i < 20; i++)
        stepWith({});
    gameState = STATE_WON;
    stepWith({KEY_SPACE});
    ASSERT_EQ(gameState, STATE_VICTORY);
    float lepX = lep.retX();
    float camera = sx;
    for (int i = 0; i < 20; i++)
        stepWith({KEY_RIGHT});
    EXPECT_EQ(gameState, STATE_VICTORY);
    EXPECT_EQ(lep.retX(), lepX);
    EXPECT_EQ(sx, camera);
    // A step without keys comes before the second SPACE so that it counts as a new press.
    stepWith({});
    stepWith({KEY_SPACE});
    EXPECT_EQ(gameState, STATE_MENU);
}

TEST_F(MainFlowTest, ContinueLetsTheWorldMoveInTheSameStep)
{
    countdown = 0;
    stepWith({KEY_ESC});
    ASSERT_TRUE(ingameMenu);
    stepWith({});
    selected = 0;
    // The in-game menu is handled before the logic of the same step. Continue therefore lifts the
    // pause in time for the world to move at once, with no step lost in between.
    stepWith({KEY_ENTER});
    EXPECT_FALSE(ingameMenu);
    EXPECT_FALSE(paused);
    EXPECT_GT(lep.retX(), 400.0f);
}

TEST_F(MainFlowTest, TheInGameMenuRestartsOrLeavesTheLevel)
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
    // The highlight still stands on 1 from the restart and ends on 2, the entry that leaves the
    // level. It stays there, and since the menus share it, the main menu opens with Quit
    // highlighted.
    chooseInGameMenuEntry(1);
    EXPECT_EQ(gameState, STATE_MENU);
    EXPECT_TRUE(ingameMenu);  // left as they were until the next level start
    EXPECT_TRUE(paused);
    EXPECT_EQ(selected, 2);
}

// The victory screen's latch starts set: the SPACE still held from the last
// level does not leave it.
TEST_F(MainFlowTest, TheSpaceHeldFromTheLastLevelDoesNotLeaveTheVictoryScreen)
{
    // Puts the latches back as they are when the game starts, which for this screen means set.
    // releaseLatches would clear it and let the held SPACE through.
    resetLatches();
    gameState = STATE_VICTORY;
    key[KEY_SPACE] = 1;
    moveWin();
    moveWin();
    EXPECT_EQ(gameState, STATE_VICTORY);
    key[KEY_SPACE] = 0;
    // A step that sees SPACE up is what clears the latch; the press after it is a new one and
    // leads to the menu.
    moveWin();
    key[KEY_SPACE] = 1;
    moveWin();
    EXPECT_EQ(gameState, STATE_MENU);
}

// A --level picture is read and checked again at every start of its level.
// Gone or damaged since, the level is not started over empty sky: stderr
// says why as the command line's check does, and the game goes back to the
// main menu, which says it too, with the key that asked still held acting
// nowhere there. Play reads the picture again.
class MainLevelPictureAgainTest : public FlowTest {
protected:
    void TearDown() override
    {
        // The picture's name is kept as a bare pointer, in one test into a string local to the
        // test body. That string is gone by now, so the pointer is cleared before anything else
        // can start a level with it.
        levelPicture = nullptr;
        FlowTest::TearDown();
    }
};

TEST_F(MainLevelPictureAgainTest, ARefusedPictureLeavesForTheMenuAndSaysWhy)
{
    struct Case {
        const char* name;
        int state;
        std::initializer_list<int> keys;  // the key that plays the level again
        const char* damage;               // what happens to the picture meanwhile
        const char* why;
    };
    const Case cases[] = {
        {"SPACE after a lost race, removed", STATE_LOST, {KEY_SPACE}, "remove", "it does not exist"},
        {"SPACE after a won race, emptied", STATE_WON, {KEY_SPACE}, "empty", "it is empty"},
        {"R once the leprechaun is home, cut short", STATE_LEP_FINISHED, {KEY_R}, "cut",
         "it is not a BMP picture the game can read"},
        {"Restart Level, no finish line", STATE_RACE, {KEY_ENTER}, "no finish",
         "it has no finish line"},
    };
    const std::string path = levels->path() + "/mine.bmp";
    for (const Case& c : cases) {
        TestLevel level;
        flatLevel(level, 60);
        level.save(path);
        levelPicture = path.c_str();
        releaseLatches();
        ASSERT_TRUE(startLevel(1));
        // flatLevel puts the finish at cell 60. The level has to start properly first, both to
        // show that the picture was good until it was damaged and to give the later check a known
        // map to find unchanged.
        ASSERT_EQ(curMap.retFinishPos(), 60 * Map::CELL) << c.name;
        gameState = c.state;
        countdown = 0;
        std::string damage = c.damage;
        if (damage == "remove") {
            std::remove(path.c_str());
        } else if (damage == "empty") {
            std::ofstream(path, std::ios::trunc);
        } else if (damage == "cut") {
            // With 300 bytes left the file is neither gone nor empty, so the refusal has to come
            // from reading it as a picture.
            ASSERT_EQ(truncate(path.c_str(), 300), 0);
        } else {
            // This one is a proper picture that can be read, with a row of cloud but no finish. It
            // is refused for what it shows, not for how the file is stored.
            TestLevel none;
            none.cloudRow(19, 0, 399);
            none.save(path);
        }
        // Restart Level is reached through the in-game menu: ESC opens it, the empty step lets go
        // of ESC, and entry 1 is highlighted so that the ENTER from the table chooses it. The
        // other rows use keys that act on the race screen itself.
        if (c.state == STATE_RACE) {
            stepWith({KEY_ESC});
            stepWith({});
            selected = 1;
        } else {
            stepWith({});
        }
        testing::internal::CaptureStderr();
        stepWith(c.keys);
        std::string said = testing::internal::GetCapturedStderr();
        std::string expected = "ransomrun: cannot read the level picture '" + path + "': " + c.why;
        // Only the beginning is compared, so more may follow the reason on the same line. The
        // count of line ends then makes sure that the refusal was reported once and on a single
        // line.
        EXPECT_EQ(said.substr(0, expected.size()), expected) << c.name;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name << ": " << said;
        EXPECT_EQ(gameState, STATE_MENU) << c.name;
        // The refused picture must not touch the map already loaded: the finish line is still that
        // of the good one.
        EXPECT_EQ(curMap.retFinishPos(), 60 * Map::CELL) << c.name << ": the level as it was";

        // The menu says why; the key still held chooses nothing there.
        testing::internal::CaptureStderr();
        // The key is still down from the step that was refused. The ENTER row is the telling one:
        // the highlight it leaves on 1 means the language switch in the main menu, so a key that
        // got through would change phrases, which is checked below. The silent stderr shows that
        // the picture is not tried again meanwhile.
        for (int i = 0; i < 3; i++)
            stepWith(c.keys);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
        EXPECT_EQ(gameState, STATE_MENU) << c.name;
        EXPECT_EQ(phrases, english) << c.name;
        EXPECT_NE(levelRefusal().find(c.why), std::string::npos) << c.name;
    }

    // Mended, the picture plays again from the menu's Play.
    TestLevel level;
    flatLevel(level, 60);
    level.save(path);
    // ENTER is still held from the last row, and the menu has to see it released before it takes a
    // new press.
    stepWith({});
    selected = 0;
    stepWith({KEY_ENTER});
    EXPECT_EQ(gameState, STATE_STORY);
    EXPECT_EQ(curMap.retFinishPos(), 60 * Map::CELL);
    EXPECT_EQ(levelRefusal(), "");
}

// Where the menu says why a level picture was refused: above the entries,
// clear of the designed texts, in the current language.
TEST_F(MainLevelPictureAgainTest, TheMenuShowsTheRefusal)
{
    levelPicture = "gone.bmp";
    gameState = STATE_LOST;
    // The refusal is written to stderr as well. It is caught and dropped here, as this test is
    // about what the menu shows.
    testing::internal::CaptureStderr();
    restartLevel();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(gameState, STATE_MENU);
    const int red = makecol(200, 0, 0);
    // Draws a menu frame first and then counts red in the rows asked for. menuGraphics flips the
    // pages, so the frame it has just drawn is on the page that curPage does not name. Rows 0 to
    // 379 end above the first entry at 390, so a highlighted entry does not add to the count.
    auto redIn = [&](int y0, int y1) {
        menuGraphics();
        BITMAP* shown = page[(curPage + 1) % 2];
        int found = 0;
        for (int y = y0; y < y1; y++)
            for (int x = 0; x < 800; x++)
                found += getpixel(shown, x, y) == red;
        return found;
    };
    for (char(*table)[150] : {english, french}) {
        phrases = table;
        EXPECT_GT(redIn(0, 380), 0);
    }
    phrases = english;
    // A picture that can be read takes the refusal away as the level starts. The state is then put
    // back to the menu only so that the menu can be drawn once more and looked at.
    levelPicture = "map1.bmp";
    startLevel(1);
    gameState = STATE_MENU;
    EXPECT_EQ(redIn(0, 380), 0) << "gone once a level starts";
}

// ---------------------------------------------------------------------------
// Frames

// Frames of the level scene drawn into the memory pages. The fake datafile's
// fonts are Allegro's own 8 by 8 font.
class MainFrameTest : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        // The expected texts are drawn into this bitmap with the same font and at the same places,
        // and then compared with the frame pixel by pixel, so the tests need no stored pictures.
        reference = create_bitmap(800, 600);
    }
    void TearDown() override
    {
        destroy_bitmap(reference);
        FlowTest::TearDown();
    }
    // Draws a frame and answers the page it went to.
    BITMAP* frame()
    {
        // The loop flips the pages after drawing, so the finished frame is on the page curPage has
        // just left. It stays readable until the frame after next is drawn over it.
        graphicsLoop();
        return page[(curPage + 1) % 2];
    }
    // Positions in the box where exactly one of the two bitmaps shows colour.
    int differences(BITMAP* shown, int colour, int x0, int y0, int x1, int y1)
    {
        // Each pixel is asked only whether it has the one colour, so the scenery behind a text
        // does not matter. Text lacking in the frame and text that should not be there both count,
        // which means 0 says that the two agree exactly within the box.
        int count = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                count += (getpixel(shown, x, y) == colour) != (getpixel(reference, x, y) == colour);
        return count;
    }
    int count(BITMAP* shown, int colour, int x0, int y0, int x1, int y1)
    {
        int found = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                found += getpixel(shown, x, y) == colour;
        return found;
    }

    BITMAP* reference = nullptr;
    // makecol packs a colour for the depth in force when it is called. These members are set as
    // the fixture is constructed, before SetUp runs, so the depth has to match the pages by then.
    const int sky = makecol(200, 200, 250);
    const int sunColour = makecol(250, 250, 30);
    const int shadow = makecol(100, 100, 100);
    const int orange = makecol(200, 125, 0);
    const int red = makecol(200, 0, 0);
};

TEST_F(MainFrameTest, TheSkyAndTheSunFollowTheCamera)
{
    // Each row names one point inside the sun and one beside it, so together they place its edge.
    // From camera 0 to 13 the sun does not move at all, and by 1400 it is only 100 pixels further
    // left: it follows far more slowly than the ground.
    struct Case { float camera; int sunX; int skyX; };
    const Case cases[] = {{0, 620, 580}, {13, 620, 580}, {1400, 520, 480}, {11200, 180, 260}};
    countdown = 0;
    for (const Case& c : cases) {
        sx = c.camera;
        BITMAP* shown = frame();
        EXPECT_EQ(getpixel(shown, 100, 200), sky);
        EXPECT_EQ(getpixel(shown, c.sunX, 450), sunColour) << "camera " << c.camera;
        EXPECT_EQ(getpixel(shown, c.skyX, 450), sky) << "camera " << c.camera;
    }
}

TEST_F(MainFrameTest, TheCountdownShowsSixThenFiveDownToOne)
{
    // While the countdown is above 0 the digit is countdown / 30 + 1 in whole numbers: 149 / 30 +
    // 1 = 5, 120 still gives 5 and 119 gives 4. Six therefore shows at 150 alone. At 0 the same
    // sum would give 1, but nothing is drawn, which the table writes as -1.
    struct Case { int countdown; int digit; };
    const Case cases[] = {
        {150, 6}, {149, 5}, {120, 5}, {119, 4}, {90, 4}, {89, 3},
        {60, 3}, {59, 2}, {30, 2}, {29, 1}, {1, 1}, {0, -1},
    };
    for (const Case& c : cases) {
        countdown = c.countdown;
        BITMAP* shown = frame();
        clear_to_color(reference, sky);
        // With no digit the reference stays plain sky, so any shadow colour in the frame's box
        // then counts as a difference.
        if (c.digit > 0)
            textprintf_centre_ex(reference, font, 400, 300, shadow, -1, "%d", c.digit);
        EXPECT_EQ(differences(shown, shadow, 370, 295, 430, 315), 0) << "countdown " << c.countdown;
        EXPECT_EQ(count(shown, shadow, 300, 270, 500, 278) > 0, c.digit > 0) << "headline";
    }
}

TEST_F(MainFrameTest, TheHeadsUpLineCountsTheLevelsWon)
{
    // The amount is 439 for each level below the current one, a quarter of 1756: level 4 gives 3 *
    // 439 = 1317. It follows curLevel alone, so a race just won adds nothing until SPACE moves on,
    // and the full sum appears only with curLevel 5 on the victory screen.
    struct Case { bool french; int level; int state; const char* line; };
    const Case cases[] = {
        {false, 1, STATE_RACE, "Ransom:  0 / 1756 Doubloons"},
        {false, 1, STATE_WON, "Ransom:  0 / 1756 Doubloons"},
        {false, 2, STATE_RACE, "Ransom:  439 / 1756 Doubloons"},
        {false, 4, STATE_LEP_FINISHED, "Ransom:  1317 / 1756 Doubloons"},
        {false, 5, STATE_VICTORY, "Ransom:  1756 / 1756 Doubloons"},
        {true, 1, STATE_RACE, "Racon:  0 / 1756 Morceaux"},
        {true, 2, STATE_LOST, "Racon:  439 / 1756 Morceaux"},
        {true, 4, STATE_RACE, "Racon:  1317 / 1756 Morceaux"},
        {true, 5, STATE_VICTORY, "Racon:  1756 / 1756 Morceaux"},
    };
    for (const Case& c : cases) {
        phrases = c.french ? french : english;
        curLevel = c.level;
        gameState = c.state;
        countdown = 0;
        BITMAP* shown = frame();
        clear_to_color(reference, sky);
        textprintf_ex(reference, font, 11, 11, orange, -1, "%s", c.line);
        // Makes sure that the reference really holds the text. Two empty boxes would agree as
        // well, and the comparison after it would pass without having compared anything.
        EXPECT_GT(count(reference, orange, 0, 0, 400, 30), 100);
        EXPECT_EQ(differences(shown, orange, 0, 0, 540, 30), 0) << c.line;
        // The orange text lies one pixel right of and below its grey shadow. The shadow's pixel at
        // 10,10 must therefore be set exactly when the text has one at 11,11.
        EXPECT_EQ(getpixel(shown, 10, 10) == shadow, getpixel(reference, 11, 11) == orange);
    }
}

TEST_F(MainFrameTest, TheInGameMenuGreysEveryOtherRow)
{
    ingameMenu = true;
    selected = 1;
    countdown = 0;
    BITMAP* shown = frame();
    const int grey = makecol(200, 200, 200);
    // The even rows are painted grey and the odd ones left as they are, so the level shows through
    // as stripes. That is why the heads-up line can still be found at 11,11, an odd row.
    for (int y : {0, 2, 200, 450, 598})
        EXPECT_EQ(getpixel(shown, 5, y), grey) << "row " << y;
    for (int y : {201, 301, 451})
        EXPECT_EQ(getpixel(shown, 5, y), sky) << "row " << y;
    EXPECT_EQ(getpixel(shown, 11, 11), orange);  // the heads-up line shows between them
    // The first entry's rows begin at 301 and the second's at 371. Only the highlighted one, here
    // entry 1, may have red in it.
    EXPECT_EQ(count(shown, red, 300, 301, 500, 310), 0);
    EXPECT_GT(count(shown, red, 300, 371, 500, 380), 0);
}

// STATE_LEP_FINISHED has no designed text; there the race's own caption says that the
// leprechaun has the gold, in the same places.
TEST_F(MainFrameTest, LevelEndTextsShowOnlyInTheWonAndLostStates)
{
    struct Case { int state; bool french; bool texts; };
    // STATE_LOST is there twice to cover both languages. STATE_RACE is the row with neither kind
    // of text: its reference stays empty, so any red or black in the two bands fails it.
    const Case cases[] = {{STATE_RACE, false, false}, {STATE_WON, false, true}, {STATE_LEP_FINISHED, false, false},
                          {STATE_LOST, false, true}, {STATE_LOST, true, true}};
    for (const Case& c : cases) {
        phrases = c.french ? french : english;
        gameState = c.state;
        countdown = 0;
        BITMAP* shown = frame();
        clear_to_color(reference, sky);
        if (c.texts) {
            const char* headline = phrases[c.state == STATE_WON ? PHRASE_WON : PHRASE_LOST];
            textprintf_centre_ex(reference, font, 401, 201, red, -1, "%s", headline);
            textprintf_centre_ex(reference, font, 400, 300, makecol(0, 0, 0), -1, "%s", phrases[PHRASE_HIT_SPACE]);
        }
        if (c.state == STATE_LEP_FINISHED) {
            textprintf_centre_ex(reference, font, 401, 201, red, -1, "%s", caption(CAPTION_LEP_HOME));
            textprintf_centre_ex(reference, font, 400, 300, makecol(0, 0, 0), -1, "%s",
                                 caption(CAPTION_RETRY_KEY));
        }
        EXPECT_EQ(differences(shown, red, 0, 190, 800, 215), 0) << "state " << c.state;
        EXPECT_EQ(differences(shown, makecol(0, 0, 0), 0, 295, 800, 312), 0) << "state " << c.state;
    }
}

TEST_F(MainFrameTest, TheVictoryOverlayLiesOverTheFrozenScene)
{
    curLevel = 5;
    gameState = STATE_VICTORY;
    countdown = 0;
    BITMAP* shown = frame();
    clear_to_color(reference, sky);
    textprintf_centre_ex(reference, font, 400, 270, red, -1, "%s", phrases[PHRASE_VICTORY]);
    textprintf_centre_ex(reference, font, 400, 310, red, -1, "%s", phrases[PHRASE_THANKS]);
    // Red is compared over the whole width, so both lines must match in wording and place. The
    // black line near the bottom is only checked for being there, not for what it says.
    EXPECT_EQ(differences(shown, red, 0, 260, 800, 330), 0);
    EXPECT_GT(count(shown, makecol(0, 0, 0), 300, 570, 500, 580), 0);
}

TEST_F(MainFrameTest, FramesAlternateThePages)
{
    curPage = 0;
    backgr = page[0];
    EXPECT_EQ(frame(), page[0]);
    EXPECT_EQ(frame(), page[1]);
    EXPECT_EQ(backgr, page[0]);
}

// ---------------------------------------------------------------------------
// Power saving

// The power-saving loop plays the same game as the spinning loop: a scripted
// race in the real main loop, once in each mode, compared step by step.
class MainPowerSavingTest : public LoopRaceTest {};

TEST_F(MainPowerSavingTest, PlaysTheSameRaceStepByStepAsTheSpinningLoop)
{
    std::vector<LoopStep> spinning = race(false);
    // drawnFrames belongs to the latest race, so it is copied before the next one starts counting.
    long spinningFrames = drawnFrames;
    std::vector<LoopStep> saving = race(true);
    long savingFrames = drawnFrames;
    // At half speed too, where the loop sleeps twice as long between steps
    // (which it may end a little late, never early).
    std::vector<LoopStep> halfSpeed = race(true, 50, 60);
    ASSERT_EQ(halfSpeed.size(), size_t(60));
    for (int i = 0; i < 60; i++) {
        ASSERT_TRUE(spinning[i] == halfSpeed[i]) << "half speed, step " << i + 1;
        // Steps normally lie three ticks apart, so at half speed they must be at least six apart.
        // The first step has none before it and is measured from tick 0.
        ASSERT_GE(halfSpeed[i].tick - (i ? halfSpeed[i - 1].tick : 0), 6) << "step " << i + 1;
    }

    ASSERT_EQ(spinning.size(), size_t(fullRace));
    ASSERT_EQ(saving.size(), size_t(fullRace));
    for (int i = 0; i < fullRace; i++)
        ASSERT_TRUE(spinning[i] == saving[i])
            << "step " << i + 1 << ": pirate " << spinning[i].pirateX << "," << spinning[i].pirateY
            << " / " << saving[i].pirateX << "," << saving[i].pirateY << ", leprechaun "
            << spinning[i].lepX << "," << spinning[i].lepY << " / " << saving[i].lepX << ","
            << saving[i].lepY << ", camera " << spinning[i].cameraX << " / " << saving[i].cameraX
            << ", frame " << spinning[i].frame << " / " << saving[i].frame;
    EXPECT_EQ(spinning.back().state, STATE_WON) << "the script wins the race";
    // One frame a step when saving, many when spinning.
    EXPECT_LE(savingFrames, fullRace + 1);
    EXPECT_GT(spinningFrames, savingFrames);
}

// ---------------------------------------------------------------------------
// A whole game

// A whole game played headless through the step runner, from the main menu
// to the victory screen and back, over four small levels in a fresh working
// directory. It runs in a process of its own, so the log it writes is its
// own and the screens' latches start as the game's do.

namespace {

// Collects what went wrong as text, each problem with the step it was seen at. A failed check does
// not stop the script, so one run can report several; the first is the one to look at, as the
// later ones may only follow from it.
class Script {
public:
    void expect(bool ok, const std::string& what)
    {
        if (!ok)
            problems << "step " << runnerStepCount() << ": " << what << "\n";
    }
    void state(int wanted, const std::string& when)
    {
        expect(gameState == wanted, when + ": state " + std::to_string(gameState) +
                                        ", wanted " + std::to_string(wanted));
    }
    // An empty report means that every check passed; the test at the end of the file relies on
    // that.
    std::string report() const { return problems.str(); }

private:
    std::ostringstream problems;
};

// Through the four story pictures to the level and its countdown.
void story(Script& s)
{
    for (int picture = 1; picture <= 4; picture++) {
        s.state(STATE_STORY, "story picture " + std::to_string(picture));
        runnerTap({KEY_SPACE});
    }
    s.state(STATE_RACE, "after the story");
    // The level was set up back when Play was chosen, and the story leaves its countdown at 150.
    // The last tap presses SPACE in one step and lets go in the next, and that second step is
    // already part of the race, so the count stands at 149.
    s.expect(countdown == 149, "the countdown began with the step after the story");
}

void waitForCountdown(Script& s)
{
    int steps = 0;
    // The limit lies above the 150 steps a full countdown takes, so a countdown that sticks ends
    // in a reported problem and not in an endless loop.
    while (countdown > 0 && steps < 200) {
        runnerStep();
        steps++;
    }
    s.expect(countdown == 0, "countdown ran out");
    s.expect(lep.retX() == 400.0f, "the leprechaun waited for the countdown");
}

void winLevel(Script& s, int level)
{
    waitForCountdown(s);
    runnerSetKeys({KEY_RIGHT});
    s.expect(runnerRunUntilState(STATE_WON, 600), "level " + std::to_string(level) + " won running right");
    s.expect(curLevel == level, "won level " + std::to_string(level));
    s.expect(lep.retX() < 3000.0f, "the leprechaun is still running");
    // SPACE is held for a single step and not tapped, so the caller sees the next level as it was
    // just set up. Letting go of the key is left to the steps that follow.
    runnerHold({KEY_SPACE}, 1);
}

void loseLevel(Script& s)
{
    waitForCountdown(s);
    // Clears what the earlier steps held down, so that only the camera moves the pirate and the
    // leprechaun gets home first.
    runnerSetKeys({});
    s.expect(runnerRunUntilState(STATE_LEP_FINISHED, 600), "the leprechaun finishes first");
    s.expect(runnerRunUntilState(STATE_LOST, 600), "the pirate pushed over the line loses");
    s.expect(lep.retSpeed() == 0.0f, "the leprechaun stopped at the line");
}

std::string playThrough()
{
    // Has to come first: it makes the fresh working directory with the four small levels, and both
    // the levels and log.txt are looked up relative to it.
    LevelDirectory levels;
    std::string realData = std::string(GAME_DATA_DIR) + "/data.dat";
    struct stat info;
    // If the real data.dat is there, it has to start up, or the script ends here with that as its
    // only problem. If it is not there, stat fails, the start-up is skipped and the game is played
    // without it.
    if (stat(realData.c_str(), &info) == 0 && !runnerStartup(realData.c_str()))
        return "the game's data.dat did not start\n";
    Script s;
    s.state(STATE_MENU, "start");
    runnerTap({KEY_ENTER});
    s.state(STATE_STORY, "Play");
    story(s);
    winLevel(s, 1);
    s.state(STATE_RACE, "SPACE after level 1");
    s.expect(curLevel == 2, "level 2 after SPACE");
    // Lets go of the SPACE that winLevel left down, before the next keys are tapped.
    runnerHold({}, 1);

    runnerTap({KEY_ESC});
    s.expect(ingameMenu && paused, "ESC shows the in-game menu over a paused game");
    runnerTap({KEY_DOWN});
    runnerTap({KEY_ENTER});
    s.state(STATE_RACE, "Restart Level");
    s.expect(curLevel == 2 && !ingameMenu && countdown > 140, "level 2 started again");
    // The highlight is still on 1 from the restart, so this time a single DOWN reaches entry 2,
    // Back to Menu.
    runnerTap({KEY_ESC});
    runnerTap({KEY_DOWN});
    runnerTap({KEY_ENTER});
    s.state(STATE_MENU, "Back to Menu");
    s.expect(selected == 2, "the main menu highlights Quit after Back to Menu");

    // Back to Menu left the highlight on 2, so it takes two moves up to reach Play at 0.
    runnerTap({KEY_UP});
    runnerTap({KEY_UP});
    runnerTap({KEY_ENTER});
    s.state(STATE_STORY, "Play again");
    s.expect(curLevel == 1, "Play starts from level 1");
    story(s);
    loseLevel(s);
    runnerHold({KEY_SPACE}, 1);
    s.state(STATE_RACE, "SPACE after the lost race");
    // Exactly 150, where the restart from the menu above allowed a few steps less: SPACE was held
    // for one step only, and the countdown does not begin until the next.
    s.expect(curLevel == 1 && countdown == 150, "level 1 set up again");

    // Level 1 is already set up by the SPACE after the lost race, so the loop begins with its
    // countdown. Each win starts the next level, and the fourth leads to the victory screen
    // instead.
    for (int level = 1; level <= 4; level++)
        winLevel(s, level);
    s.state(STATE_VICTORY, "after level 4");
    s.expect(curLevel == 5, "curLevel 5 on the victory screen");
    // SPACE has been down since the fourth win. Five more steps with it must not leave the victory
    // screen; the empty step after them releases the latch, and only then does a tap lead to the
    // menu.
    runnerHold({KEY_SPACE}, 5);
    s.state(STATE_VICTORY, "SPACE still held from the last level");
    runnerHold({}, 1);
    runnerTap({KEY_SPACE});
    s.state(STATE_MENU, "SPACE on the victory screen");

    // Writes out what the C streams still hold in memory. The log is read back through a separate
    // stream, which sees only what has reached the file.
    std::fflush(nullptr);
    std::ifstream log("log.txt");
    std::stringstream text;
    text << log.rdbuf();
    std::string expected;
    // Eight level starts: Play, level 2, its restart, Play again, level 1 after the lost race,
    // then levels 2, 3 and 4. The last win starts none, and going back to the menu loads nothing
    // either. A change to the script above has to change this number with it.
    for (int i = 0; i < 8; i++)
        expected += "Map Loaded\n";
    s.expect(text.str() == expected, "log.txt holds one Map Loaded per level start, got:\n" + text.str());
    return s.report();
}

} // namespace

class MainPlayThroughTest : public ShellTest {};

TEST_F(MainPlayThroughTest, FromTheMenuThroughEveryScreenToVictoryAndBack)
{
    expectTrueInChild([] {
        std::string problems = playThrough();
        // The answer is only true or false, so the report goes to stderr to say which steps went
        // wrong.
        std::cerr << problems;
        return problems.empty();
    });
}
