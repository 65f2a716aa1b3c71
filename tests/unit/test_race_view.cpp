// The race as the frame shows it beyond the designed scene: the finish flag,
// the progress strip and the captions, over the fixture's flat level with its
// finish at column 100 (x 3000). The fake datafile's fonts are Allegro's 8 by
// 8 font.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shell/GameSpeed.h"
#include "shell/RaceScreen.h"
#include "shell/RaceView.h"
#include "shell/LevelChoice.h"
#include "shell/RaceGhost.h"
#include "shell/RaceRecords.h"
#include "flow_fixture.h"
#include "game_data.h"

namespace {

struct Box {
    int x0, y0, x1, y1;  // x1 and y1 excluded
    bool holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

const int finishX = 3000;

Box flagBox(int camX)
{
    int x = finishX - camX;
    return {x - 3, RaceViewPlace::FLAG_TOP, x + 3 + RaceViewPlace::FLAG_W, 600};
}

const Box stripBox = {RaceViewPlace::STRIP_LEFT - 6, RaceViewPlace::STRIP_TOP - 3,
                      RaceViewPlace::STRIP_RIGHT + 7, RaceViewPlace::STRIP_BOTTOM + 2};

} // namespace

class RaceViewTest : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        without = create_bitmap(800, 600);
        countdown = 0;
    }
    void TearDown() override
    {
        destroy_bitmap(without);
        FlowTest::TearDown();
    }
    BITMAP* frame()
    {
        graphicsLoop();
        return page[(curPage + 1) % 2];
    }
    // The same level with or without its finish line, which the designed
    // frame does not draw: the difference is what the additions draw. A
    // finish line at column 0 is none (x 0); the cell at the finish column
    // of the other is then an item out of sight, so that both leave the same
    // cells without a tile and give the clouds the same seeds.
    void loadLevel(bool withFinish)
    {
        TestLevel level;
        level.cloudRow(19, 0, 399);
        level.finishAt(0);
        if (withFinish)
            level.finishAt(finishX / Map::CELL);
        else
            level.decoy(finishX / Map::CELL, 0);
        curMap.init();
        std::srand(5);  // the clouds' seeds: the same clouds both times
        level.load(curMap);
    }
    int count(BITMAP* shown, int colour, const Box& box)
    {
        int found = 0;
        for (int y = box.y0; y < box.y1; y++)
            for (int x = box.x0; x < box.x1; x++)
                found += getpixel(shown, x, y) == colour;
        return found;
    }

    BITMAP* without = nullptr;
    const int red = makecol(200, 0, 0);
    const int pole = makecol(0x3a, 0x24, 0x14);
    const int green = makecol(30, 150, 40);
};

TEST_F(RaceViewTest, TheFlagAndStripChangeNoDesignedPixelOutsideTheirPlaces)
{
    // At the start of the level, the flag nearing, at the finish and past it.
    for (float camera : {0.0f, 2300.0f, 2600.0f, 2990.0f, 3100.0f}) {
        sx = camera;
        loadLevel(false);
        blit(frame(), without, 0, 0, 0, 0, 800, 600);
        loadLevel(true);
        BITMAP* shown = frame();
        Box flag = flagBox(int(camera));
        int outside = 0, inside = 0;
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++) {
                bool same = getpixel(shown, x, y) == getpixel(without, x, y);
                if (flag.holds(x, y) || stripBox.holds(x, y))
                    inside += !same;
                else
                    outside += !same;
            }
        EXPECT_EQ(outside, 0) << "camera " << camera;
        EXPECT_GT(inside, 0) << "camera " << camera;
        bool flagInView = flag.x1 > 0 && flag.x0 < 800;
        EXPECT_EQ(count(shown, pole, {0, 0, 800, 600}) > 0, flagInView) << "camera " << camera;
    }
}

TEST_F(RaceViewTest, NothingIsAddedOverTheHeadsUpLineOrTheItemDisplay)
{
    const Box designed[] = {{0, 0, 545, 35}, {545, 0, 800, 80}, {0, 90, 800, 150}};
    for (const Box& box : designed) {
        EXPECT_FALSE(box.y1 > stripBox.y0) << "strip";
        EXPECT_FALSE(box.y1 > RaceViewPlace::FLAG_TOP) << "flag";
    }
    // Everything drawn in the upper part is the designed frame's: the sky at
    // the start of level 1 and the heads-up line, with the flag in view.
    sx = 2600;
    loadLevel(false);
    blit(frame(), without, 0, 0, 0, 0, 800, 600);
    loadLevel(true);
    BITMAP* shown = frame();
    for (const Box& box : designed)
        for (int y = box.y0; y < box.y1; y++)
            for (int x = box.x0; x < box.x1; x++)
                ASSERT_EQ(getpixel(shown, x, y), getpixel(without, x, y)) << x << ", " << y;
}

// The finish flag at the middle of the view runs behind every designed text
// of a level's frame: inside each text's box (its shadow included) and inside
// the results panel the frame is the one drawn without the flag.
TEST_F(RaceViewTest, TheFlagStaysOutOfTheDesignedTextsAndTheResults)
{
    useRecordsInMemory();
    recordsLevelStarted(nullptr, raceState());  // filed as the game's level 1, so the results show
    for (int step = 0; step < 2000 && gameState != STATE_WON; step++)
        stepWith({KEY_RIGHT});
    ASSERT_EQ(gameState, STATE_WON);
    // A text's box, one pixel wider and taller with its shadow or highlight.
    auto centred = [](int phrase, int y, bool shadowed = false) {
        int width = text_length(font, phrases[phrase]), left = 400 - width / 2;
        return Box{left, y, left + width + shadowed, y + 8 + shadowed};
    };
    char headsUp[150];
    std::snprintf(headsUp, sizeof headsUp, "%s %d / %d %s", phrases[PHRASE_RANSOM], 0, 1756,
                  phrases[PHRASE_DOUBLOONS]);
    const Box headsUpBox = {10, 10, 11 + text_length(font, headsUp), 19};
    const Box digitBox = {396, 300, 404, 308};
    const Box panelBox = {220, 330, 580, 419};
    struct Case { const char* name; int state; int countdown; bool menu; std::vector<Box> texts; };
    const Case cases[] = {
        {"won", STATE_WON, 0, false,
         {centred(PHRASE_WON, 200, true), centred(PHRASE_HIT_SPACE, 300), headsUpBox, panelBox}},
        {"lost", STATE_LOST, 0, false,
         {centred(PHRASE_LOST, 200, true), centred(PHRASE_HIT_SPACE, 300)}},
        {"countdown", STATE_RACE, 100, false, {centred(PHRASE_GO, 270), digitBox}},
        {"victory", STATE_VICTORY, 0, false,
         {centred(PHRASE_VICTORY, 270), centred(PHRASE_THANKS, 310), centred(PHRASE_HIT_SPACE, 570)}},
        {"won, in-game menu", STATE_WON, 0, true,
         {centred(PHRASE_CONTINUE, 300), centred(PHRASE_RESTART_LEVEL, 370, true),
          centred(PHRASE_BACK_TO_MENU, 440), centred(PHRASE_WON, 200, true)}},
    };
    for (const Case& c : cases) {
        gameState = c.state;
        countdown = c.countdown;
        ingameMenu = paused = c.menu;
        selected = 1;
        sx = finishX - 400;  // the pole at the middle of the view
        loadLevel(false);
        blit(frame(), without, 0, 0, 0, 0, 800, 600);
        loadLevel(true);
        BITMAP* shown = frame();
        EXPECT_GT(count(shown, pole, flagBox(int(sx))), 0) << c.name;
        for (const Box& box : c.texts) {
            int differing = 0;
            for (int y = box.y0; y < box.y1; y++)
                for (int x = box.x0; x < box.x1; x++)
                    differing += getpixel(shown, x, y) != getpixel(without, x, y);
            EXPECT_EQ(differing, 0) << c.name << ": the box at " << box.x0 << ", " << box.y0;
        }
    }
    stopUsingRecords();
}

TEST_F(RaceViewTest, ALevelWithoutAFinishLineShowsNoFlagAndNoStrip)
{
    loadLevel(false);
    for (float camera : {0.0f, 2600.0f}) {
        sx = camera;
        BITMAP* shown = frame();
        EXPECT_EQ(count(shown, pole, {0, 0, 800, 600}), 0);
        EXPECT_EQ(count(shown, makecol(240, 228, 190), stripBox), 0);
    }
}

TEST_F(RaceViewTest, TheStripPlacesEachRunnerByHisWayToTheFinish)
{
    struct Case { float pirate; float lep; };
    // The leprechaun far ahead off screen, far behind, and both at the line.
    const Case cases[] = {{1500, 4000}, {2800, 900}, {3000, 3000}, {0, 12000}};
    for (const Case& c : cases) {
        clear_to_color(without, makecol(255, 0, 255));
        drawProgressStrip(without, finishX, c.pirate, c.lep);
        int span = RaceViewPlace::STRIP_RIGHT - RaceViewPlace::STRIP_LEFT;
        auto expected = [&](float x) {
            float share = x > finishX ? 1.0f : x / finishX;
            return RaceViewPlace::STRIP_LEFT + int(share * span);
        };
        int mid = (RaceViewPlace::STRIP_TOP + RaceViewPlace::STRIP_BOTTOM) / 2;
        // The pirate's mark points at his place from above.
        EXPECT_EQ(getpixel(without, expected(c.pirate), RaceViewPlace::STRIP_BOTTOM), red)
            << c.pirate;
        if (std::abs(expected(c.lep) - expected(c.pirate)) > 12) {
            EXPECT_EQ(getpixel(without, expected(c.lep), mid), green) << c.lep;
        }
    }
}

TEST_F(RaceViewTest, CaptionsShowThePauseAndTheLevelInTheCurrentLanguage)
{
    struct Case { bool french; int level; int countdown; bool paused; bool menu; bool levelShown; bool pausedShown; };
    const Case cases[] = {
        {false, 2, 150, false, false, true, false},  {false, 3, 1, false, false, true, false},
        {false, 2, 0, false, false, false, false},   {false, 1, 0, true, false, false, true},
        {true, 4, 80, true, false, true, true},      {false, 1, 0, true, true, false, false},
    };
    for (const Case& c : cases) {
        phrases = c.french ? french : english;
        curLevel = c.level;
        countdown = c.countdown;
        paused = c.paused;
        ingameMenu = c.menu;
        BITMAP* shown = frame();
        char level[40];
        std::snprintf(level, sizeof level, c.french ? "Niveau %d" : "Level %d", c.level);
        clear_to_color(without, makecol(255, 0, 255));
        textprintf_centre_ex(without, font, 401, RaceViewPlace::LEVEL_Y + 1, red, -1, "%s", level);
        Box levelRow = {0, RaceViewPlace::LEVEL_Y, 800, RaceViewPlace::LEVEL_Y + 10};
        Box pausedRow = {0, RaceViewPlace::PAUSED_Y, 800, RaceViewPlace::PAUSED_Y + 10};
        if (c.levelShown)
            EXPECT_EQ(count(shown, red, levelRow), count(without, red, levelRow)) << level;
        else
            EXPECT_EQ(count(shown, red, levelRow), 0) << level;
        EXPECT_EQ(count(shown, red, pausedRow) > 0, c.pausedShown) << "paused " << c.paused;
    }
    phrases = english;
    EXPECT_STREQ(caption(CAPTION_PAUSED), "Paused");
    phrases = french;
    EXPECT_STREQ(caption(CAPTION_PAUSED), "En pause");
    EXPECT_STREQ(caption(CAPTIONS), "");
}

// Once the leprechaun is home the race is lost: the frame says so at once,
// where the designed end of a level would, with the key that tries again.
TEST_F(RaceViewTest, TheLeprechaunsFinishIsToldWithTheKeyThatTriesAgain)
{
    struct Case { int state; bool french; bool menu; const char* headline; const char* line; };
    const Case cases[] = {
        {STATE_RACE, false, false, nullptr, nullptr},
        {STATE_LEP_FINISHED, false, false, "The Leprechaun has the gold", "Press R to try again"},
        {STATE_LEP_FINISHED, true, false, "Le farfadet a l'or", "Pressez R pour essayer encore"},
        {STATE_LEP_FINISHED, false, true, nullptr, nullptr},
        {STATE_LOST, false, false, "Too Late! The Leprechaun saved his gold", "Hit Space"},
    };
    const int black = makecol(0, 0, 0);
    const Box headlineRow = {0, RaceViewPlace::LEP_HOME_Y, 800, RaceViewPlace::LEP_HOME_Y + 10};
    const Box lineRow = {0, RaceViewPlace::RETRY_KEY_Y, 800, RaceViewPlace::RETRY_KEY_Y + 8};
    for (const Case& c : cases) {
        phrases = c.french ? french : english;
        gameState = c.state;
        ingameMenu = c.menu;
        paused = c.menu;
        BITMAP* shown = frame();
        clear_to_color(without, makecol(255, 0, 255));
        if (c.headline) {
            textprintf_centre_ex(without, font, 401, RaceViewPlace::LEP_HOME_Y + 1, red, -1, "%s",
                                 c.headline);
            textprintf_centre_ex(without, font, 400, RaceViewPlace::RETRY_KEY_Y, black, -1, "%s",
                                 c.line);
        }
        // Under the menu its scan lines hide the text's red.
        if (!c.menu) {
            EXPECT_EQ(count(shown, red, headlineRow), count(without, red, headlineRow))
                << c.state << (c.french ? " fr" : "");
            EXPECT_EQ(count(shown, black, lineRow), count(without, black, lineRow))
                << c.state << (c.french ? " fr" : "");
        } else {
            EXPECT_EQ(count(shown, red, headlineRow), 0);
        }
    }
    phrases = english;
}

// A slower game speed is named under the heads-up line, in its colours, and
// changes nothing else of the frame.
TEST_F(RaceViewTest, ASlowerSpeedIsNamedUnderTheHeadsUpLine)
{
    struct Case { int speed; bool french; int countdown; const char* text; };
    const Case cases[] = {
        {100, false, 0, nullptr},
        {75, false, 0, "Game speed 75%"},
        {50, true, 120, "Vitesse du jeu 50%"},
    };
    const int orange = makecol(200, 125, 0);
    const Box speedRows = {0, RaceViewPlace::SPEED_Y, 545,
                           RaceViewPlace::SPEED_Y + RaceViewPlace::SPEED_H};
    loadLevel(true);
    for (const Case& c : cases) {
        phrases = c.french ? french : english;
        countdown = c.countdown;
        setGameSpeed(100);
        blit(frame(), without, 0, 0, 0, 0, 800, 600);
        setGameSpeed(c.speed);
        BITMAP* shown = frame();
        setGameSpeed(100);
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++)
                ASSERT_TRUE(speedRows.holds(x, y) || getpixel(shown, x, y) == getpixel(without, x, y))
                    << x << ", " << y;
        clear_to_color(without, makecol(255, 0, 255));
        if (c.text)
            textprintf_ex(without, font, RaceViewPlace::SPEED_X + 1, RaceViewPlace::SPEED_Y + 1,
                          orange, -1, "%s", c.text);
        EXPECT_EQ(count(shown, orange, speedRows), count(without, orange, speedRows)) << c.speed;
    }
    phrases = english;
}

TEST_F(RaceViewTest, DrawingTheAdditionsLeavesTheRandomSequenceAlone)
{
    std::srand(77);
    int expected = std::rand();
    std::srand(77);
    countdown = 100;
    paused = true;
    sx = 2600;
    drawRaceView(backgr, raceState(), 2600);
    EXPECT_EQ(std::rand(), expected);
}

// The captions, in both languages, stay on the screen and clear of the
// designed texts shown with them: the level's number above the countdown's
// headline, "Paused" below its digits and above the progress strip.
using RaceViewCaptionsTest = MainDatafile;

TEST_F(RaceViewCaptionsTest, CaptionsFitWhereTheyAreDrawn)
{
    ASSERT_NE(data, nullptr);
    FONT* headline = static_cast<FONT*>(data.get()[3].dat);
    FONT* digits = static_cast<FONT*>(data.get()[5].dat);
    const int countdownHeadlineY = 270, digitsY = 300, itemMessageY = 100;
    initPhrases();
    for (char (*table)[150] : {english, french}) {
        phrases = table;
        char level[40];
        std::snprintf(level, sizeof level, caption(CAPTION_LEVEL), 4);
        for (const char* text : {static_cast<const char*>(level), caption(CAPTION_PAUSED)}) {
            int width = text_length(headline, text) + 1;
            EXPECT_LE(width, 800) << "\"" << text << "\" is " << width << " wide";
        }
        EXPECT_GE(RaceViewPlace::LEVEL_Y, itemMessageY + text_height(headline));
        EXPECT_LE(RaceViewPlace::LEVEL_Y + 1 + text_height(headline), countdownHeadlineY);
        EXPECT_GE(RaceViewPlace::PAUSED_Y, digitsY + text_height(digits));
        EXPECT_LE(RaceViewPlace::PAUSED_Y + 1 + text_height(headline), RaceViewPlace::STRIP_TOP - 3);
        // The main menu's word on a refused level picture, above Play, its
        // longest reason included.
        FONT* small = static_cast<FONT*>(data.get()[4].dat);
        const char* longest =
            "it has no finish line (no black pixel in its first 400 columns and 20 rows)";
        EXPECT_LE(text_length(headline, caption(CAPTION_LEVEL_REFUSED)) + 1, 800);
        EXPECT_LE(text_length(small, longest) + 1, 800);
        const int playY = 390;
        EXPECT_LE(RaceViewPlace::REFUSAL_Y + text_height(headline) + 4 + text_height(small) + 1,
                  playY);
    }
    phrases = english;
}
