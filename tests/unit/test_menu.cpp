/*
 * Checks the main menu and the in-game menu by writing the shared globals, running a logic or
 * drawing step, and reading the globals back. Key presses go through key[] into menuLogic or
 * ingameMenuLogic, which change selected, gameState or phrases. A key counts once until a step
 * sees the keys released, so the order of presses, releases and steps matters in these tests.
 */
#include "shell_fixture.h"

class MenuTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A latch left set would make the menu ignore a test's first key press.
        releaseLatches();
    }
};

TEST_F(MenuTest, UpAndDownWrapAroundTheThreeEntries)
{
    struct Case { int from; int keyCode; int to; };
    // Entries run from 0 to 2, so UP from 0 gives 2 and DOWN from 2 gives 0.
    const Case cases[] = {
        {0, KEY_UP, 2}, {2, KEY_DOWN, 0}, {0, KEY_DOWN, 1}, {1, KEY_UP, 0},
    };
    for (const Case& c : cases) {
        selected = c.from;
        pressFor(menuLogic, {c.keyCode});
        EXPECT_EQ(selected, c.to) << "from " << c.from;
    }
}

TEST_F(MenuTest, AHeldKeyMovesTheHighlightOnce)
{
    // Set directly so that the key stays down across all five steps.
    key[KEY_DOWN] = 1;
    for (int step = 0; step < 5; step++)
        menuLogic();
    EXPECT_EQ(selected, 1);
    key[KEY_DOWN] = 0;
    key[KEY_UP] = 1;  // still latched by DOWN: every key must be released first
    menuLogic();
    EXPECT_EQ(selected, 1);
    key[KEY_UP] = 0;
    // This step sees no key down, which clears the latch; without it the next UP would be ignored
    // too.
    menuLogic();
    key[KEY_UP] = 1;
    menuLogic();
    EXPECT_EQ(selected, 0);
}

TEST_F(MenuTest, EnterOnPlaySetsUpLevelOneBehindTheStory)
{
    // Values a new game must overwrite, so the checks below cannot pass on leftovers.
    curLevel = 3;
    storyFrame = 2;
    pressFor(menuLogic, {KEY_ENTER});
    EXPECT_EQ(gameState, STATE_STORY);
    EXPECT_EQ(curLevel, 1);
    EXPECT_EQ(countdown, 150);
    EXPECT_EQ(storyFrame, 0);
}

TEST_F(MenuTest, EnterOnTheSwitchChangesTheLanguage)
{
    selected = 1;
    pressFor(menuLogic, {KEY_ENTER});
    EXPECT_EQ(phrases, french);
    EXPECT_EQ(gameState, STATE_MENU);
    pressFor(menuLogic, {KEY_ENTER});
    EXPECT_EQ(phrases, english);
}

TEST_F(MenuTest, UpWithEnterMovesFirstThenChooses)
{
    pressFor(menuLogic, {KEY_UP, KEY_ENTER});  // Play -> Quit, then Quit is chosen
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(gameState, STATE_QUIT);
}

TEST_F(MenuTest, EnterHeldFromTheInGameMenuChoosesNothingInTheMainMenu)
{
    key[KEY_ENTER] = 1;
    menuLogic();  // Play: the main menu is not asked again until the game returns
    // No menuLogic step follows this release, so the main menu's latch stays set.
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

TEST_F(MenuTest, BothMenusShareTheHighlight)
{
    pressFor(menuLogic, {KEY_DOWN});
    EXPECT_EQ(selected, 1);
    gameState = STATE_RACE;
    pressFor(ingameMenuLogic, {KEY_DOWN});
    EXPECT_EQ(selected, 2);
    pressFor(menuLogic, {KEY_DOWN});
    EXPECT_EQ(selected, 0);
}

TEST_F(MenuTest, FrameShowsTheHighlightedEntryInRed)
{
    const int red = makecol(200, 0, 0);
    // Counts red pixels in a band 60 wide and 10 high; the entries lie 70 rows apart, so entry 1
    // is at 390 + 70 = 460.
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

TEST_F(MenuTest, PageFlippingAlternatesThePages)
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
