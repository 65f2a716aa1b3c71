/*
 * Draws frames of the level scene into memory and checks their pixels. A test sets the game's
 * globals, calls frame to draw and get the page, and then either samples single points or draws
 * the expected text on the reference bitmap and compares the two. A comparison looks at one colour
 * inside one box, so scenery in other colours does not disturb it. The reference is shared by the
 * cases of a test and has to be cleared before each new text. Most tests set the countdown to 0 to
 * keep its digits and headline out of the picture.
 */
#include <string>

#include "shell/RaceView.h"
#include "flow_fixture.h"

// Frames of the level scene drawn into the memory pages. The fake datafile's
// fonts are Allegro's own 8 by 8 font.
class FrameTest : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        reference = create_bitmap(800, 600);
    }
    // Undoes SetUp in reverse, so the reference is gone before the base fixture takes down what it
    // set up.
    void TearDown() override
    {
        destroy_bitmap(reference);
        FlowTest::TearDown();
    }
    // Draws a frame and answers the page it went to.
    BITMAP* frame()
    {
        // graphicsLoop moves curPage on after drawing, so the finished frame is on the other page:
        // with curPage 0 it draws page 0 and leaves 1, and (1 + 1) % 2 gives 0 again.
        graphicsLoop();
        return page[(curPage + 1) % 2];
    }
    // Positions in the box where exactly one of the two bitmaps shows colour.
    int differences(BITMAP* shown, int colour, int x0, int y0, int x1, int y1)
    {
        // Missing and surplus pixels both count, and x1 and y1 lie outside the box. The result is
        // also 0 when neither bitmap shows the colour, so a test that expects text may need a
        // separate check that there is some.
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
    // makecol packs for the colour depth in force, and these members are set when the fixture is
    // constructed, before SetUp runs. The depth must therefore be right by then.
    const int sky = makecol(200, 200, 250);
    const int sunColour = makecol(250, 250, 30);
    const int shadow = makecol(100, 100, 100);
    const int orange = makecol(200, 125, 0);
    const int red = makecol(200, 0, 0);
};

TEST_F(FrameTest, TheSkyAndTheSunFollowTheCamera)
{
    struct Case { float camera; int sunX; int skyX; };
    // The sun moves far slower than the camera: 13 pixels leave it in place, and 1400 shift it by
    // 100, from 620 to 520. At that rate 11200 would put it at -180, but it shows at 180, still on
    // the screen. The skyX point beside it must be plain sky.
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

TEST_F(FrameTest, TheCountdownShowsSixThenFiveDownToOne)
{
    struct Case { int countdown; int digit; };
    // The digit is countdown / 30 + 1 in whole numbers: 149 / 30 is 4, so 5 shows, while 150 gives
    // 6 for a single step. At 0 there is no digit, marked by -1.
    const Case cases[] = {
        {150, 6}, {149, 5}, {120, 5}, {119, 4}, {90, 4}, {89, 3},
        {60, 3}, {59, 2}, {30, 2}, {29, 1}, {1, 1}, {0, -1},
    };
    for (const Case& c : cases) {
        countdown = c.countdown;
        BITMAP* shown = frame();
        clear_to_color(reference, sky);
        // For -1 the reference stays blank, so the comparison then demands that no digit is drawn.
        if (c.digit > 0)
            textprintf_centre_ex(reference, font, 400, 300, shadow, -1, "%d", c.digit);
        EXPECT_EQ(differences(shown, shadow, 370, 295, 430, 315), 0) << "countdown " << c.countdown;
        EXPECT_EQ(count(shown, shadow, 300, 270, 500, 278) > 0, c.digit > 0) << "headline";
    }
}

TEST_F(FrameTest, TheHeadsUpLineCountsTheLevelsWon)
{
    struct Case { bool french; int level; int state; const char* line; };
    // The sum is 439 for each level before the current one: level 4 gives 3 * 439 = 1317. A level
    // just won does not count until curLevel moves on, so level 1 in STATE_WON still shows 0.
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
        // Makes sure the reference really holds text; two empty boxes would pass the next check.
        EXPECT_GT(count(reference, orange, 0, 0, 400, 30), 100);
        EXPECT_EQ(differences(shown, orange, 0, 0, 540, 30), 0) << c.line;
        // The text's shadow lies one pixel up and to the left, so (10, 10) is shadow exactly where
        // the text has a pixel at (11, 11).
        EXPECT_EQ(getpixel(shown, 10, 10) == shadow, getpixel(reference, 11, 11) == orange);
    }
}

TEST_F(FrameTest, TheInGameMenuGreysEveryOtherRow)
{
    ingameMenu = true;
    selected = 1;
    countdown = 0;
    BITMAP* shown = frame();
    const int grey = makecol(200, 200, 200);
    // Even rows are grey and odd rows keep the scene, so a point on the heads-up line has to be
    // read on an odd row.
    for (int y : {0, 2, 200, 450, 598})
        EXPECT_EQ(getpixel(shown, 5, y), grey) << "row " << y;
    for (int y : {201, 301, 451})
        EXPECT_EQ(getpixel(shown, 5, y), sky) << "row " << y;
    EXPECT_EQ(getpixel(shown, 11, 11), orange);  // the heads-up line shows between them
    // Red marks the selected entry: with selected at 1 it appears in the lower of these two bands
    // and not in the upper.
    EXPECT_EQ(count(shown, red, 300, 301, 500, 310), 0);
    EXPECT_GT(count(shown, red, 300, 371, 500, 380), 0);
}

// STATE_LEP_FINISHED has no designed text; there the race's own caption says that the
// leprechaun has the gold, in the same places.
TEST_F(FrameTest, LevelEndTextsShowOnlyInTheWonAndLostStates)
{
    struct Case { int state; bool french; bool texts; };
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
        // The bands span the whole width, so in STATE_RACE, where the reference is blank, stray
        // red or black anywhere in them fails.
        EXPECT_EQ(differences(shown, red, 0, 190, 800, 215), 0) << "state " << c.state;
        EXPECT_EQ(differences(shown, makecol(0, 0, 0), 0, 295, 800, 312), 0) << "state " << c.state;
    }
}

TEST_F(FrameTest, TheVictoryOverlayLiesOverTheFrozenScene)
{
    // Winning level 4 leaves curLevel at 5, the value that goes with STATE_VICTORY.
    curLevel = 5;
    gameState = STATE_VICTORY;
    countdown = 0;
    BITMAP* shown = frame();
    clear_to_color(reference, sky);
    textprintf_centre_ex(reference, font, 400, 270, red, -1, "%s", phrases[PHRASE_VICTORY]);
    textprintf_centre_ex(reference, font, 400, 310, red, -1, "%s", phrases[PHRASE_THANKS]);
    EXPECT_EQ(differences(shown, red, 0, 260, 800, 330), 0);
    EXPECT_GT(count(shown, makecol(0, 0, 0), 300, 570, 500, 580), 0);
}

TEST_F(FrameTest, FramesAlternateThePages)
{
    // curPage and backgr name the same page and are set together; after two frames both are back
    // at page 0.
    curPage = 0;
    backgr = page[0];
    EXPECT_EQ(frame(), page[0]);
    EXPECT_EQ(frame(), page[1]);
    EXPECT_EQ(backgr, page[0]);
}
