// The input layer between two logic steps: key events as Allegro's input
// thread hands them over, the menus and the level reading them at the step.
#include "input/ControlTexts.h"
#include "input/Controller.h"
#include "input/KeyEvents.h"
#include "input/KeyNames.h"
#include "shell/IngameMenu.h"
#include "shell/MainMenu.h"
#include "shell/Settings.h"
#include "flow_fixture.h"

namespace {

class InputTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        resetBindings();
        releaseLatches();
        inputStep();
    }
    void TearDown() override
    {
        resetBindings();
        ShellTest::TearDown();
    }
    // A press and its release, both between two steps.
    static void tapBetweenSteps(int scancode)
    {
        inputKeyEvent(scancode);
        inputKeyEvent(scancode | 0x80);
    }
    static void press(int scancode)
    {
        inputKeyEvent(scancode);
        key[scancode] = 1;
    }
    static void release(int scancode)
    {
        inputKeyEvent(scancode | 0x80);
        key[scancode] = 0;
    }
    void menuStep()
    {
        inputStep();
        menuLogic();
    }
};

TEST_F(InputTest, ATapBetweenTwoStepsIsHeldForExactlyOneStep)
{
    tapBetweenSteps(KEY_UP);
    inputStep();
    EXPECT_TRUE(actionHeld(ACTION_UP));
    EXPECT_TRUE(actionPressedAnew(ACTION_UP));
    inputStep();
    EXPECT_FALSE(actionHeld(ACTION_UP));
}

TEST_F(InputTest, AHeldKeyAndItsKeyboardRepeatsAreOnePress)
{
    press(KEY_UP);
    inputStep();
    EXPECT_TRUE(actionPressedAnew(ACTION_UP));
    for (int step = 0; step < 3; step++) {
        inputKeyEvent(KEY_UP);  // the keyboard's repeat
        inputStep();
        EXPECT_TRUE(actionHeld(ACTION_UP));
        EXPECT_FALSE(actionPressedAnew(ACTION_UP));
    }
    release(KEY_UP);
    inputStep();
    EXPECT_FALSE(actionHeld(ACTION_UP));
}

// Each tap comes in the step after the one that took the last: the release
// between them clears the menu's latch though no step saw every key up.
TEST_F(InputTest, TapsInConsecutiveStepsEachMoveTheHighlight)
{
    for (int tap = 1; tap <= 4; tap++) {
        tapBetweenSteps(KEY_DOWN);
        menuStep();
        EXPECT_EQ(selected, tap % 3) << "tap " << tap;
    }
}

TEST_F(InputTest, ATapWhileAnotherMenuKeyIsHeldStaysLatched)
{
    press(KEY_DOWN);
    menuStep();
    EXPECT_EQ(selected, 1);
    tapBetweenSteps(KEY_UP);
    menuStep();
    EXPECT_EQ(selected, 1);  // DOWN never went up
    release(KEY_DOWN);
    menuStep();
    tapBetweenSteps(KEY_UP);
    menuStep();
    EXPECT_EQ(selected, 0);
}

TEST_F(InputTest, PTappedTwiceBetweenStepsPausesOnce)
{
    gameState = STATE_RACE;
    countdown = 0;
    paused = true;  // the world stays still; only P is read
    tapBetweenSteps(KEY_P);
    tapBetweenSteps(KEY_P);
    inputStep();
    logicLoop();
    EXPECT_FALSE(paused);
    tapBetweenSteps(KEY_P);
    inputStep();
    logicLoop();
    EXPECT_TRUE(paused);
}

// In a race: in the menus the arrows stay beside the bindings.
TEST_F(InputTest, ARebindingDrivesTheActionAndTheOldKeyNoLonger)
{
    gameState = STATE_RACE;
    inputStep();
    Binding w;
    w.kind = BINDING_KEY;
    w.code = KEY_W;
    setActionBinding(ACTION_UP, 0, w);
    key[KEY_W] = 1;
    EXPECT_TRUE(actionHeld(ACTION_UP));
    key[KEY_W] = 0;
    key[KEY_UP] = 1;
    EXPECT_FALSE(actionHeld(ACTION_UP));
    EXPECT_EQ(bindingUser(w), ACTION_UP);
    EXPECT_EQ(bindingUser(w, ACTION_UP), ACTION_COUNT);
}

// The menus keep their own keys (the arrows, Enter, Esc, Space) beside the
// player's bindings, whatever is bound for the race: jump moved to W and
// Enter's choosing to K, the Up arrow and Enter still work the menus, and W
// and K as well; Up given to the pause works the menus all the same and
// pauses only in the race.
TEST_F(InputTest, TheMenusKeepTheirKeysBesideThePlayersBindings)
{
    std::string problem;
    ASSERT_TRUE(applyControlTexts({{"jump", "W"}, {"confirm", "K"}, {"pause", "P, Up"}}, &problem))
        << problem;
    struct Case { int scancode; int selectedAfter; };
    const Case mainMenu[] = {{KEY_UP, 2}, {KEY_W, 1}, {KEY_DOWN, 2}, {KEY_UP, 1}};
    for (const Case& c : mainMenu) {
        tapBetweenSteps(c.scancode);
        menuStep();
        EXPECT_EQ(selected, c.selectedAfter) << "the main menu, " << keyName(c.scancode);
    }
    for (int confirm : {KEY_ENTER, KEY_K}) {
        selected = 1;  // the language
        tapBetweenSteps(confirm);
        menuStep();
        EXPECT_EQ(phrases, french) << keyName(confirm);
        switchLanguage();
    }
    gameState = STATE_RACE;
    countdown = 5;  // the world stays still
    ingameMenu = true;
    paused = true;
    selected = 0;
    tapBetweenSteps(KEY_UP);
    inputStep();
    ingameMenuLogic();
    logicLoop();
    EXPECT_EQ(selected, 2) << "the in-game menu";
    EXPECT_TRUE(ingameMenu && paused) << "Up is no pause in the in-game menu";
    tapBetweenSteps(KEY_ENTER);
    inputStep();
    ingameMenuLogic();
    EXPECT_EQ(gameState, STATE_MENU) << "Enter chose Back to Menu";

    gameState = STATE_RACE;
    ingameMenu = false;
    paused = false;
    inputStep();
    tapBetweenSteps(KEY_UP);
    inputStep();
    logicLoop();
    EXPECT_TRUE(paused) << "Up pauses in the race";
    EXPECT_FALSE(actionHeld(ACTION_UP)) << "and does not jump there";
}

TEST_F(InputTest, BindingsGoToTextAndBack)
{
    struct Case { Action action; const char* text; bool accepted; const char* after; };
    const Case cases[] = {
        {ACTION_LEFT, "A, Left", true, "A, Left"},
        {ACTION_UP, "  w ,up ", true, "W, Up"},
        {ACTION_PAUSE, "", true, ""},
        {ACTION_MENU, "Esc, F1, F2", false, "Esc"},
        {ACTION_MUTE, "Hyper", false, "M"},
        {ACTION_CONTINUE, "Pad Enter", true, "Pad Enter"},
    };
    for (const Case& c : cases) {
        resetBindings();
        std::string problem;
        EXPECT_EQ(setBindingsFromText(c.action, c.text, &problem), c.accepted) << c.text;
        EXPECT_EQ(bindingsText(c.action), c.after) << c.text;
        EXPECT_EQ(problem.empty(), c.accepted) << c.text;
    }
}

TEST_F(InputTest, ControlTextsApplyWholeOrNotAtAll)
{
    std::string problem;
    ControlTexts mine = {{"jump", "W"}, {"left", "A, Left"}};
    ASSERT_TRUE(applyControlTexts(mine, &problem)) << problem;
    EXPECT_EQ(bindingsText(ACTION_UP), "W");
    EXPECT_EQ(bindingsText(ACTION_RIGHT), "Right");
    ControlTexts again = controlTexts();
    resetBindings();
    ASSERT_TRUE(applyControlTexts(again, &problem));
    EXPECT_EQ(bindingsText(ACTION_LEFT), "A, Left");

    const ControlTexts bad[] = {
        {{"jump", "W"}, {"left", "W"}},  // one key for two actions
        {{"jump", "W"}, {"fly", "F"}},   // no such action
        {{"jump", "W"}, {"left", "Nokey"}},
    };
    for (const ControlTexts& texts : bad) {
        problem.clear();
        EXPECT_FALSE(applyControlTexts(texts, &problem));
        EXPECT_FALSE(problem.empty());
        EXPECT_TRUE(bindingsAreDefault());
    }
}

// The desktop's keys are actions with keys of their own: none is free for
// another action, and each goes into the settings by its word.
TEST_F(InputTest, TheDesktopKeysAreActionsWhoseKeysAreTaken)
{
    struct Case { int scancode; Action action; const char* word; };
    const Case cases[] = {
        {KEY_R, ACTION_RETRY, "retry"},          {KEY_G, ACTION_GHOST, "ghost"},
        {KEY_F10, ACTION_SCALE, "window_scale"}, {KEY_F12, ACTION_PICTURE, "screenshot"},
        {KEY_F11, ACTION_FULLSCREEN, "fullscreen"}, {KEY_M, ACTION_MUTE, "mute"},
        {KEY_O, ACTION_OPTIONS, "options"},
    };
    for (const Case& c : cases) {
        Binding binding;
        binding.kind = BINDING_KEY;
        binding.code = c.scancode;
        EXPECT_EQ(bindingUser(binding, ACTION_UP), c.action) << c.word;
        EXPECT_STREQ(actionConfigName(c.action), c.word);
        std::string problem;
        std::string jumpToo = std::string("Up, ") + keyName(c.scancode);
        EXPECT_FALSE(applyControlTexts({{c.word, keyName(c.scancode)}, {"jump", jumpToo}}, &problem))
            << c.word;
        EXPECT_TRUE(applyControlTexts({{c.word, "F9"}, {"jump", jumpToo}}, &problem))
            << c.word << ": " << problem;
        EXPECT_EQ(bindingsText(ACTION_UP), jumpToo);
        resetBindings();
    }
}

// A section written before an action had a key of its own does not name
// it: the action keeps its default key unless the player gave that key to
// another action, which keeps it.
TEST_F(InputTest, AnActionTheSectionDoesNotNameYieldsItsKeyToTheNamedOnes)
{
    std::string problem;
    ASSERT_TRUE(applyControlTexts({{"jump", "Up, G"}, {"left", "Left, F12"}}, &problem)) << problem;
    EXPECT_EQ(bindingsText(ACTION_UP), "Up, G");
    EXPECT_EQ(bindingsText(ACTION_GHOST), "");
    EXPECT_EQ(bindingsText(ACTION_PICTURE), "");
    EXPECT_EQ(bindingsText(ACTION_RETRY), "R");
    EXPECT_EQ(bindingsText(ACTION_SCALE), "F10");
}

TEST_F(InputTest, EveryKeyNameReadsBackAsItsKey)
{
    for (int k = 1; k < KEY_MAX; k++) {
        if (*keyName(k)) {
            EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
        }
    }
}

// A key the game's list does not name takes the name the keyboard driver
// gives it (X's own: "Henkan_Mode", "XF86AudioPlay"), which reads back to
// it; a key nobody names cannot be bound. A fake driver names two here.
const char* fakeDriverKeyName(int scancode)
{
    if (scancode == KEY_ABNT_C1)
        return "Henkan_Mode";
    if (scancode == KEY_UNKNOWN3)
        return "XF86AudioPlay";
    return nullptr;  // Allegro's own "KEY95" and the like
}

TEST_F(InputTest, EveryBindableKeyHasANameThatReadsBack)
{
    KEYBOARD_DRIVER fake = {};
    fake.scancode_to_name = fakeDriverKeyName;
    KEYBOARD_DRIVER* was = keyboard_driver;
    for (KEYBOARD_DRIVER* driver : {was, &fake}) {
        keyboard_driver = driver;
        SCOPED_TRACE(driver ? "a driver naming keys" : "no keyboard driver");
        EXPECT_STREQ(keyName(KEY_EQUALS_PAD), "Pad Equals");
        EXPECT_TRUE(keyBindable(KEY_EQUALS_PAD));
        EXPECT_FALSE(keyBindable(KEY_KANA));
        EXPECT_EQ(keyBindable(KEY_ABNT_C1), driver != nullptr);
        int bindable = 0;
        for (int k = 1; k < KEY_MAX; k++) {
            if (!keyBindable(k))
                continue;
            bindable++;
            EXPECT_NE(*keyName(k), 0) << k;
            EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
        }
        EXPECT_GT(bindable, 100);
    }
    keyboard_driver = &fake;
    EXPECT_STREQ(keyName(KEY_UNKNOWN3), "XF86AudioPlay");
    std::string problem;
    ASSERT_TRUE(applyControlTexts({{"jump", "Up, XF86AudioPlay"}, {"pause", "Henkan_Mode"}}, &problem))
        << problem;
    EXPECT_EQ(actionBinding(ACTION_UP, 1).code, KEY_UNKNOWN3);
    EXPECT_EQ(controlTexts()[ACTION_PAUSE].second, "Henkan_Mode");
    keyboard_driver = was;
}

} // namespace

namespace {

// The player's keys in the settings file: read from their section, and a
// save that changed them writes each changed one in its place, the rest
// (another copy's bindings too) kept as it was.
TEST(InputControlsInSettingsTest, AChangedBindingIsWrittenInPlaceAndEverythingElseKept)
{
    const std::string onDisk =
        "language = fr\n# my own note\n[controls]\njump = W\nleft = A\n[other]\nx = 1\n";
    Settings read;
    std::string problem;
    ASSERT_TRUE(settingsFromText(onDisk.data(), int(onDisk.size()), &read, &problem)) << problem;
    ASSERT_EQ(read.controls.size(), 2u);
    EXPECT_EQ(read.controls[0], std::make_pair(std::string("jump"), std::string("W")));

    EXPECT_EQ(mergedSettingsText(&onDisk, read, 0), onDisk);
    Settings chosen = read;
    chosen.controls = {{"jump", "Up, W"}};
    unsigned changed = changedSettingKeys(read, chosen);
    EXPECT_EQ(changed, unsigned(SETTING_CONTROLS));
    std::string merged = mergedSettingsText(&onDisk, chosen, changed);
    EXPECT_EQ(merged,
              "language = fr\n# my own note\n[controls]\njump = Up, W\nleft = A\n[other]\nx = 1\n");
}

} // namespace

namespace {

// A desktop key moved to another key acts there and no longer on its old
// one: R's retry once the leprechaun is home, over the flow's flat level.
class InputDesktopActionTest : public FlowTest {
};

TEST_F(InputDesktopActionTest, RetryMovedToAnotherKeyActsThereAlone)
{
    std::string problem;
    ASSERT_TRUE(applyControlTexts({{"retry", "T"}}, &problem)) << problem;
    countdown = 0;
    for (int step = 0; step < 3000 && gameState != STATE_LEP_FINISHED; step++)
        stepWith({});
    ASSERT_EQ(gameState, STATE_LEP_FINISHED);
    stepWith({KEY_R});
    EXPECT_EQ(gameState, STATE_LEP_FINISHED);
    stepWith({});
    stepWith({KEY_T});
    EXPECT_EQ(gameState, STATE_RACE);
    EXPECT_EQ(countdown, countdownLength - 1);
    resetBindings();
}

} // namespace

namespace {

// Enter still held when Back to Menu brings up the main menu chooses nothing
// there, whatever screen the game started on: the menu (Play, the story, the
// level) or the level itself (--level), where the menu has never run.
class InputMenuEntryTest : public FlowTest {
protected:
    void comeThroughTheMenu()
    {
        gameState = STATE_MENU;
        stepWith({});
        stepWith({KEY_ENTER});  // Play
        for (int picture = 0; picture < 4; picture++) {
            stepWith({});
            stepWith({KEY_SPACE});
        }
        ASSERT_EQ(gameState, STATE_RACE);
    }
};

TEST_F(InputMenuEntryTest, EnterHeldThroughBackToMenuChoosesNothingWhereverTheGameStarted)
{
    for (bool throughTheMenu : {false, true}) {
        SCOPED_TRACE(throughTheMenu ? "started on the menu" : "started in the level");
        releaseLatches();
        selected = 0;
        curLevel = 1;
        gameStart();
        gameState = STATE_RACE;
        if (throughTheMenu)
            comeThroughTheMenu();
        chooseInGameMenuEntry(2);  // Back to Menu, Enter held on
        ASSERT_EQ(gameState, STATE_MENU);
        for (int step = 0; step < 5; step++)
            stepWith({KEY_ENTER});
        EXPECT_EQ(gameState, STATE_MENU);
        EXPECT_EQ(selected, 2);  // Quit, highlighted but not chosen
        stepWith({});
        stepWith({KEY_ENTER});
        EXPECT_EQ(gameState, STATE_QUIT);  // a new press chooses
    }
}

} // namespace
