// A pad as the joystick driver leaves it in joy[]: the menus, the story, a
// level and its prompts played with the pad alone, its dead zone, a trigger
// at rest, buttons held across screens, a pad pulled out, the pad's own
// buttons kept from the player's bindings, and buttons tapped between two
// steps acting. The driver's own polls are in test_pad_driver.cpp.
#include "input/ControlTexts.h"
#include "input/Controller.h"
#include "shell/OptionsScreen.h"
#include "input/PadDriver.h"
#include "input/Pads.h"
#include "pad_fixture.h"

namespace {

using PadsTest = PadTest;

TEST_F(PadsTest, TheStickMovesBeyondAQuarterOfItsTravel)
{
    struct Case { int x, y; Action action; bool held; };
    const Case cases[] = {
        {-32, 0, ACTION_LEFT, false}, {-33, 0, ACTION_LEFT, true}, {33, 0, ACTION_RIGHT, true},
        {0, -100, ACTION_UP, true}, {0, 127, ACTION_DOWN, true}, {20, 20, ACTION_DOWN, false},
    };
    for (const Case& c : cases) {
        joy[0].stick[0].axis[0].pos = c.x;
        joy[0].stick[0].axis[1].pos = c.y;
        EXPECT_EQ(actionHeld(c.action), c.held) << c.x << "," << c.y;
    }
}

TEST_F(PadsTest, TriggersAtRestAndPressedAreNeverADirection)
{
    for (int pos : {-128, 0, 127}) {
        joy[0].stick[1].axis[0].pos = pos;
        joy[0].stick[2].axis[1].pos = pos;
        for (Action a : {ACTION_LEFT, ACTION_RIGHT, ACTION_UP, ACTION_DOWN})
            EXPECT_FALSE(actionHeld(a)) << pos;
    }
    joy[0].stick[3].axis[0].pos = 127;  // the d-pad
    EXPECT_TRUE(actionHeld(ACTION_RIGHT));
}

// Menu, story, a level won and the next level's start, all with the pad.
TEST_F(PadsTest, ThePadAlonePlaysFromTheMenuIntoTheSecondLevel)
{
    gameState = STATE_MENU;
    selected = 0;
    tap({}, 0, 127);                   // the stick down: the language entry
    EXPECT_EQ(selected, 1);
    tap({}, 0, -127);
    tap({PAD_SOUTH});                  // Play
    ASSERT_EQ(gameState, STATE_STORY);
    for (int picture = 0; picture < 4; picture++)
        tap({PAD_SOUTH});
    ASSERT_EQ(gameState, STATE_RACE);
    countdown = 0;
    bool jumped = false;
    for (int i = 0; i < 30; i++) {
        step({PAD_SOUTH}, 127, 0);     // the south button jumps
        jumped = jumped || testActor.retVel().retYAsPos() < -10;
    }
    EXPECT_TRUE(jumped);
    for (int i = 0; i < 600 && gameState == STATE_RACE; i++)
        step({pirateX() > 2700 ? PAD_SOUTH : 10}, 127, 0);  // running right, jumping at the end
    ASSERT_EQ(gameState, STATE_WON);
    step({PAD_SOUTH}, 127, 0);         // still held from the race: no skip
    EXPECT_EQ(gameState, STATE_WON);
    step({});
    tap({PAD_SOUTH});                  // "Hit Space"
    EXPECT_EQ(gameState, STATE_RACE);
    EXPECT_EQ(curLevel, 2);
}

TEST_F(PadsTest, WestTriesAgainOnceTheLeprechaunHasTheGold)
{
    curLevel = 3;
    gameStart();
    countdown = 0;
    tap({PAD_WEST});
    EXPECT_EQ(countdown, 0) << "no retry while the race is open";
    for (int i = 0; i < 3000 && gameState != STATE_LEP_FINISHED; i++)
        step({});
    ASSERT_EQ(gameState, STATE_LEP_FINISHED);
    step({PAD_WEST});
    EXPECT_EQ(gameState, STATE_RACE);
    EXPECT_EQ(countdown, countdownLength - 1);
}

TEST_F(PadsTest, StartOpensTheInGameMenuEastClosesItSelectPauses)
{
    gameState = STATE_RACE;
    countdown = 0;
    tap({PAD_START});
    EXPECT_TRUE(ingameMenu);
    tap({PAD_EAST});
    EXPECT_FALSE(ingameMenu);
    EXPECT_FALSE(paused);
    tap({PAD_SELECT});
    EXPECT_TRUE(paused);
    tap({PAD_SELECT});
    EXPECT_FALSE(paused);
    tap({PAD_START});
    tap({PAD_NORTH});
    EXPECT_TRUE(optionsScreenOpen());
    tap({PAD_EAST});
    EXPECT_FALSE(optionsScreenOpen());
}

TEST_F(PadsTest, AButtonBindsOnTheOptionsScreen)
{
    gameState = STATE_MENU;
    tap({PAD_NORTH});
    ASSERT_TRUE(optionsScreenOpen());
    tap({}, 0, 127);    // Run right
    tap({}, 127, 0);    // its second binding
    tap({PAD_SOUTH});
    tap({4});           // the left shoulder
    EXPECT_EQ(bindingsText(ACTION_RIGHT), "Right, Button 5");
    tap({PAD_EAST});
    joy[0].button[4].b = 1;
    inputStep();
    EXPECT_TRUE(actionHeld(ACTION_RIGHT));
}

// Select pressed and let go between two steps pauses; Start so opens the
// in-game menu and B closes it.
TEST_F(PadsTest, ButtonsTappedBetweenTwoStepsAct)
{
    gameState = STATE_RACE;
    countdown = 0;
    auto tapAtStep = [this](int button) {
        PadEvent tap[] = {{true, button, 1}, {true, button, 0}};
        padEventsPolled(0, tap, 2);
        inputStep();
        logicStep();
    };
    auto tapBetweenSteps = [this, tapAtStep](int button) {
        tapAtStep(button);
        padEventsPolled(0, nullptr, 0);
        inputStep();
        logicStep();
    };
    tapBetweenSteps(PAD_SELECT);
    EXPECT_TRUE(paused);
    tapBetweenSteps(PAD_SELECT);
    EXPECT_FALSE(paused);
    tapAtStep(PAD_SELECT);  // a tap at each of two steps in a row: two presses
    EXPECT_TRUE(paused);
    tapBetweenSteps(PAD_SELECT);
    EXPECT_FALSE(paused);
    tapBetweenSteps(PAD_START);
    EXPECT_TRUE(ingameMenu);
    tapBetweenSteps(PAD_EAST);
    EXPECT_FALSE(ingameMenu);
}

// The pad's own buttons are kept for their actions: a binding of one to
// another action is refused, as a key another action has is; a button of
// its own is free.
TEST_F(PadsTest, TheLayoutsButtonsAreNotFreeForOtherActions)
{
    struct Case { int button; Action action; Action user; };
    const Case cases[] = {
        {PAD_SOUTH, ACTION_LEFT, ACTION_UP},      {PAD_EAST, ACTION_PAUSE, ACTION_MENU},
        {PAD_START, ACTION_MENU, ACTION_COUNT},   {PAD_WEST, ACTION_GHOST, ACTION_RETRY},
        {PAD_SELECT, ACTION_PAUSE, ACTION_COUNT}, {PAD_NORTH, ACTION_PICTURE, ACTION_OPTIONS},
        {4, ACTION_RIGHT, ACTION_COUNT},
    };
    for (const Case& c : cases) {
        Binding button;
        button.kind = BINDING_BUTTON;
        button.code = c.button;
        EXPECT_EQ(bindingUser(button, c.action), c.user) << "button " << c.button;
    }
    std::string problem;
    EXPECT_FALSE(applyControlTexts({{"down", "Down, Button 2"}}, &problem));
    EXPECT_NE(problem.find("Button 2"), std::string::npos) << problem;
    EXPECT_TRUE(bindingsAreDefault());
}

TEST_F(PadsTest, APadPulledOutDuringALevelPausesIt)
{
    countdown = 0;
    step({}, 127, 0);
    EXPECT_FALSE(paused);
    num_joysticks = 0;
    step({});
    EXPECT_TRUE(paused);
    tap({});
    EXPECT_TRUE(paused);  // until the player goes on
}

} // namespace
