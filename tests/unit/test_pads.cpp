// A pad as Allegro's joystick driver leaves it in joy[]: the menus, the
// story, a level and its prompts played with the pad alone, its dead zone,
// a trigger at rest, buttons held across screens, and a pad pulled out.
#include "shell/Input.h"
#include "shell/OptionsScreen.h"
#include "shell/Pads.h"
#include "flow_fixture.h"

namespace {

class PadTest : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        resetBindings();
        closeOptionsScreen();
        resetLatches();
        plugIn();
    }
    void TearDown() override
    {
        num_joysticks = 0;
        padsFromDriver(false);
        FlowTest::TearDown();
    }
    // An 8-axis pad: left stick, a trigger with the right stick's x, the
    // right stick's y with the other trigger, the d-pad; triggers rest at -128.
    void plugIn()
    {
        num_joysticks = 1;
        joy[0] = JOYSTICK_INFO();
        joy[0].num_sticks = 4;
        joy[0].num_buttons = 11;
        for (int s = 0; s < 4; s++)
            joy[0].stick[s].num_axis = 2;
        joy[0].stick[1].axis[0].pos = -128;
        joy[0].stick[2].axis[1].pos = -128;
        padsFromDriver(false);
    }
    void step(std::initializer_list<int> buttons, int x = 0, int y = 0)
    {
        for (int b = 0; b < 11; b++)
            joy[0].button[b].b = 0;
        for (int b : buttons)
            joy[0].button[b].b = 1;
        joy[0].stick[0].axis[0].pos = x;
        joy[0].stick[0].axis[1].pos = y;
        inputStep();
        logicStep();
    }
    void tap(std::initializer_list<int> buttons, int x = 0, int y = 0)
    {
        step(buttons, x, y);
        step({});
    }
};

TEST_F(PadTest, TheStickMovesBeyondAQuarterOfItsTravel)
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

TEST_F(PadTest, TriggersAtRestAndPressedAreNeverADirection)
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
TEST_F(PadTest, ThePadAlonePlaysFromTheMenuIntoTheSecondLevel)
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

TEST_F(PadTest, WestTriesAgainOnceTheLeprechaunHasTheGold)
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

TEST_F(PadTest, StartOpensTheInGameMenuEastClosesItSelectPauses)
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

TEST_F(PadTest, AButtonBindsOnTheOptionsScreen)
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

TEST_F(PadTest, APadPulledOutDuringALevelPausesIt)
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
