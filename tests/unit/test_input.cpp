// The input layer between two logic steps: key events as Allegro's input
// thread hands them over, the menus and the level reading them at the step.
#include "shell/Input.h"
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

TEST_F(InputTest, ARebindingDrivesTheActionAndTheOldKeyNoLonger)
{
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

} // namespace

namespace {

// The player's keys in the settings file: read from their section, and a
// save that changed them writes each changed one in its place, the rest
// (another copy's bindings too) kept as it was.
TEST(ControlsInSettings, AChangedBindingIsWrittenInPlaceAndEverythingElseKept)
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
class DesktopActionTest : public FlowTest {
};

TEST_F(DesktopActionTest, RetryMovedToAnotherKeyActsThereAlone)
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
