// The Options screen, driven headless one logic step at a time: opening it
// from the two menus only, choosing a key, refusing a taken one, resetting,
// changing a setting, and leaving with the keys still down acting nowhere.
#include "input/ControlTexts.h"
#include "input/Controller.h"
#include "input/KeyNames.h"
#include "shell/OptionsScreen.h"
#include "shell/Settings.h"
#include "shell/GameWindow.h"
#include "shell/SavedChoices.h"
#include "shell/GameSpeed.h"
#include "shell/LevelChoice.h"
#include "shell/RaceGhost.h"
#include "shell/RaceRecords.h"
#include "shell/Snapshot.h"
#include "scratch_directory.h"
#include "shell_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class OptionsScreenTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        resetBindings();
        releaseLatches();
        closeOptionsScreen();
        resetLatches();
        inputStep();
    }
    void TearDown() override
    {
        closeOptionsScreen();
        resetBindings();
        takePendingPicture();
        ShellTest::TearDown();
    }
    // A picture F12 asked for is taken into a scratch folder and its notice
    // left to run out, so that no later test in this process draws the notice
    // or writes the picture into the home directory. The number of pictures
    // taken.
    static int takePendingPicture()
    {
        ScratchDirectory pictures("ransom-pictures-");
        const char* was = std::getenv("XDG_PICTURES_DIR");
        const std::string saved = was ? was : "";
        setenv("XDG_PICTURES_DIR", pictures.path().c_str(), 1);
        BITMAP* frame = create_bitmap(800, 600);
        beforeFrameShown(frame, raceState());
        destroy_bitmap(frame);
        int taken = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(pictures.path()))
            taken += entry.is_regular_file();
        if (was)
            setenv("XDG_PICTURES_DIR", saved.c_str(), 1);
        else
            unsetenv("XDG_PICTURES_DIR");
        for (int k = 0; k < KEY_MAX; k++)
            key[k] = 0;
        for (int step = 0; step < 200; step++) {
            inputStep();
            snapshotStep();
        }
        return taken;
    }
    // One logic step with exactly these keys down, as the main loop runs it.
    void step(std::initializer_list<int> keys)
    {
        for (int k = 0; k < KEY_MAX; k++)
            key[k] = 0;
        for (int k : keys)
            key[k] = 1;
        inputStep();
        logicStep();
    }
    void tap(std::initializer_list<int> keys)
    {
        step(keys);
        step({});
    }
};

TEST_F(OptionsScreenTest, ItOpensFromTheMainMenuAndTheInGameMenuOnly)
{
    struct Case { int state; bool menuUp; bool opens; };
    const Case cases[] = {
        {STATE_MENU, false, true}, {STATE_RACE, true, true}, {STATE_LOST, true, true},
        {STATE_RACE, false, false}, {STATE_STORY, false, false}, {STATE_VICTORY, true, false},
    };
    for (const Case& c : cases) {
        closeOptionsScreen();
        step({});
        gameState = c.state;
        ingameMenu = c.menuUp;
        countdown = 5;
        paused = true;
        tap({KEY_O});
        EXPECT_EQ(optionsScreenOpen(), c.opens) << "state " << c.state << " menu " << c.menuUp;
    }
}

TEST_F(OptionsScreenTest, AChosenKeyDrivesItsActionAndATakenKeyIsRefused)
{
    tap({KEY_O});
    ASSERT_TRUE(optionsScreenOpen());
    tap({KEY_DOWN});   // Run right
    tap({KEY_RIGHT});  // its second key
    tap({KEY_ENTER});
    tap({KEY_D});
    EXPECT_EQ(bindingsText(ACTION_RIGHT), "Right, D");
    tap({KEY_DOWN});   // Up, jump
    tap({KEY_ENTER});  // its second key: the column stays
    tap({KEY_D});      // taken by Run right
    EXPECT_EQ(bindingsText(ACTION_UP), "Up");
    tap({KEY_ENTER});
    tap({KEY_ESC});    // cancels the choice
    EXPECT_EQ(bindingsText(ACTION_UP), "Up");
    EXPECT_TRUE(optionsScreenOpen());
    tap({KEY_ENTER});
    tap({KEY_W});
    EXPECT_EQ(bindingsText(ACTION_UP), "Up, W");
    tap({KEY_ESC});
    EXPECT_FALSE(optionsScreenOpen());
    key[KEY_D] = 1;
    EXPECT_TRUE(actionHeld(ACTION_RIGHT));
}

// R, G, F10 and F12 are keys of actions too: refused for jumping, and their
// own rows take another key.
TEST_F(OptionsScreenTest, TheDesktopKeysAreTakenAndTheirRowsTakeKeys)
{
    useRecordsInMemory();  // so that G could switch the ghost
    const bool ghost = ghostShown();
    tap({KEY_O});
    tap({KEY_DOWN});
    tap({KEY_DOWN});  // Up, jump
    for (int taken : {KEY_R, KEY_G, KEY_F10, KEY_F12, KEY_F11, KEY_M}) {
        tap({KEY_ENTER});
        tap({taken});
        EXPECT_EQ(bindingsText(ACTION_UP), "Up") << keyName(taken);
    }
    // A key pressed to be bound is the screen's alone.
    EXPECT_EQ(ghostShown(), ghost);
    EXPECT_EQ(takePendingPicture(), 0);
    stopUsingRecords();
    for (int row = ACTION_UP; row < ACTION_GHOST; row++)
        tap({KEY_DOWN});
    tap({KEY_ENTER});
    tap({KEY_H});
    EXPECT_EQ(bindingsText(ACTION_GHOST), "H");
}

// Jump moved to W on the screen itself: the Up arrow still moves the rows,
// and W as well.
TEST_F(OptionsScreenTest, TheArrowsMoveTheRowsWhateverJumpIsBoundTo)
{
    tap({KEY_O});
    tap({KEY_DOWN});
    tap({KEY_DOWN});   // Up, jump
    tap({KEY_ENTER});
    tap({KEY_W});      // in place of Up
    ASSERT_EQ(bindingsText(ACTION_UP), "W");
    tap({KEY_UP});     // Run right
    tap({KEY_ENTER});
    tap({KEY_D});
    EXPECT_EQ(bindingsText(ACTION_RIGHT), "D");
    tap({KEY_W});      // Run left
    tap({KEY_ENTER});
    tap({KEY_A});
    EXPECT_EQ(bindingsText(ACTION_LEFT), "A");
}

// The press that binds a key is the screen's alone until it is let go: held
// on, it does not act as the action it now drives (choose again, close the
// screen, take a picture); pressed again, it does.
TEST_F(OptionsScreenTest, TheBindingPressActsOnlyOnceLetGo)
{
    struct Case { Action action; const char* what; };
    const Case cases[] = {
        {ACTION_CONFIRM, "chooses"}, {ACTION_MENU, "closes"}, {ACTION_PICTURE, "takes a picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetBindings();
        closeOptionsScreen();
        step({});
        tap({KEY_O});
        for (int row = 0; row < c.action; row++)
            tap({KEY_DOWN});
        tap({KEY_RIGHT});  // the second key
        tap({KEY_ENTER});
        step({KEY_K});     // bound
        for (int held = 0; held < 3; held++)
            step({KEY_K});
        EXPECT_TRUE(optionsScreenOpen());
        EXPECT_FALSE(optionsScreenWantsKey());
        EXPECT_EQ(takePendingPicture(), 0);
        EXPECT_EQ(bindingsText(c.action), std::string(keyName(actionBinding(c.action, 0).code)) + ", K");
        step({});
        step({KEY_K});     // a new press acts
        bool acted = c.action == ACTION_CONFIRM ? optionsScreenWantsKey()
                   : c.action == ACTION_MENU    ? !optionsScreenOpen()
                                                : takePendingPicture() == 1;
        EXPECT_TRUE(acted);
    }
}

// A key without a name that would read back from the settings is refused
// with the screen's message; one with a name is bound by it.
TEST_F(OptionsScreenTest, AKeyWithoutANameIsRefused)
{
    tap({KEY_O});
    tap({KEY_DOWN});
    tap({KEY_DOWN});   // Up, jump
    tap({KEY_RIGHT});  // its second key
    tap({KEY_ENTER});
    tap({KEY_KANA});   // no driver names it here
    EXPECT_EQ(bindingsText(ACTION_UP), "Up");
    EXPECT_FALSE(optionsScreenWantsKey());
    clear_to_color(backgr, 0);
    drawOptionsOverlay(backgr, raceState());
    int message = 0;
    for (int y = 440; y < 560; y++)
        for (int x = 100; x < 700; x++)
            message += pixel(x, y) == makecol(180, 60, 0);
    EXPECT_GT(message, 20) << "the screen says why";
    tap({KEY_ENTER});
    tap({KEY_EQUALS_PAD});
    EXPECT_EQ(bindingsText(ACTION_UP), "Up, Pad Equals");
}

TEST_F(OptionsScreenTest, ResetGivesBackTheDefaultKeys)
{
    std::string problem;
    ASSERT_TRUE(setBindingsFromText(ACTION_LEFT, "A", &problem));
    tap({KEY_O});
    for (int row = 0; row < 2; row++)
        tap({KEY_UP});  // from the top round to reset, above Back
    tap({KEY_ENTER});
    EXPECT_TRUE(bindingsAreDefault());
}

TEST_F(OptionsScreenTest, LeftAndRightChangeASettingWithinItsRange)
{
    int before = keptSettings().musicVolume;
    tap({KEY_O});
    for (int row = 0; row < ACTION_COUNT; row++)
        tap({KEY_DOWN});  // Music volume
    tap({KEY_RIGHT});
    EXPECT_EQ(keptSettings().musicVolume, before + 15);
    for (int i = 0; i < 30; i++)
        tap({KEY_LEFT});
    EXPECT_EQ(keptSettings().musicVolume, 0);
    keptSettings().musicVolume = before;
}

// Esc leaves the screen; still down, it must not also open the in-game menu.
// Rows below the volumes, power saving and full screen: the game speed
// steps 100, 75, 50 and stops there; the ghost switches off and on.
TEST_F(OptionsScreenTest, TheGameSpeedAndGhostRowsSetTheirSettings)
{
    tap({KEY_O});
    for (int row = 0; row < ACTION_COUNT + 5; row++)
        tap({KEY_DOWN});  // Game speed
    ASSERT_EQ(gameSpeed(), 100);
    tap({KEY_LEFT});
    EXPECT_EQ(gameSpeed(), 75);
    tap({KEY_LEFT});
    tap({KEY_LEFT});
    EXPECT_EQ(gameSpeed(), 50);
    tap({KEY_RIGHT});
    tap({KEY_RIGHT});
    EXPECT_EQ(gameSpeed(), 100);
    tap({KEY_DOWN});  // Ghost
    bool shown = ghostShown();
    tap({KEY_RIGHT});
    EXPECT_NE(ghostShown(), shown);
    tap({KEY_LEFT});
    EXPECT_EQ(ghostShown(), shown);
}

TEST_F(OptionsScreenTest, TheKeyThatClosesItActsNowhereElse)
{
    gameState = STATE_RACE;
    countdown = 5;
    ingameMenu = true;
    paused = true;
    tap({KEY_O});
    ASSERT_TRUE(optionsScreenOpen());
    step({KEY_ESC});
    EXPECT_FALSE(optionsScreenOpen());
    step({KEY_ESC});
    EXPECT_TRUE(ingameMenu);
    EXPECT_TRUE(paused);
    step({});
    tap({KEY_ESC});
    EXPECT_FALSE(ingameMenu);
}

TEST_F(OptionsScreenTest, TheMenusNameItsKeyAndTheScreenDrawsOverThem)
{
    clear_to_color(backgr, 0);
    drawOptionsOverlay(backgr, raceState());
    int hint = 0;
    for (int y = 575; y < 600; y++)
        for (int x = 30; x < 300; x++)
            hint += pixel(x, y) != 0;
    EXPECT_GT(hint, 20) << "the hint on the menu";
    tap({KEY_O});
    drawOptionsOverlay(backgr, raceState());
    EXPECT_EQ(pixel(95, 35), makecol(240, 228, 190));
}

} // namespace
