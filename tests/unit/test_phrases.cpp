// The game's texts in both languages, the switch between them, and every
// text fitting where the game draws it.
#include <gtest/gtest.h>

#include <cstring>

#include "world/DataObjects.h"  // the fonts by index name
#include "world/Phrases.h"
#include "game_data.h"

// The tests share two global tables, english and french, and the pointer phrases that selects one
// of them. SetUp runs initPhrases before each test, so a test that switches the language or sets
// the pointer to null does not affect the next one. The drawing test at the end uses another
// fixture and therefore calls initPhrases itself.
class PhrasesTest : public testing::Test {
protected:
    void SetUp() override { initPhrases(); }
};

TEST_F(PhrasesTest, EveryRunStartsInEnglish)
{
    // Compares addresses, not texts: phrases must point at the english table itself, which is also
    // how the switch tests tell the languages apart.
    EXPECT_EQ(phrases, english);
    EXPECT_STREQ(phrases[PHRASE_PLAY], "Play");
}

TEST_F(PhrasesTest, RowsHoldTheGamesOwnTextsInBothLanguages)
{
    struct Row { int index; const char* en; const char* fr; };
    // The comparison is exact, so the space that ends a label such as "Speed: " is part of the
    // expected text.
    const Row rows[] = {
        {PHRASE_LANGUAGE_SWITCH, "En Francais", "In English"},
        {PHRASE_SPEED_LABEL, "Speed: ", "Vitesse: "},
        {PHRASE_JUMP_LABEL, "Jump: ", "Saut: "},
        {PHRASE_LOST, "Too Late! The Leprechaun saved his gold", "Essayez Encore!"},
        {PHRASE_RANSOM, "Ransom: ", "Racon: "},
        {PHRASE_BACK_TO_MENU, "Back to Menu", "Sort"},
        {PHRASE_VICTORY, "You have collected enough money to save Talvinia!", "Vous avez gagner!"},
        {PHRASE_THANKS, "Thank's for playing", "Merci"},
    };
    for (const Row& row : rows) {
        EXPECT_STREQ(english[row.index], row.en);
        EXPECT_STREQ(french[row.index], row.fr);
    }
}

TEST_F(PhrasesTest, SomePhrasesReadTheSameInBothLanguages)
{
    for (int index :
         {PHRASE_SPEED_LOSS, PHRASE_CONTINUE, PHRASE_CREDIT_EVENT, PHRASE_CREDIT_AUTHOR})
        EXPECT_STREQ(english[index], french[index]) << "phrase " << index;
    EXPECT_STREQ(french[PHRASE_QUIT], french[PHRASE_BACK_TO_MENU]);
}

TEST_F(PhrasesTest, RowsAfterTheLastPhraseStayEmpty)
{
    // Shows that the last phrase is filled in, so the loop starts right behind the used rows. A
    // phrase added after PHRASE_THANKS fails the loop until its start is moved; the bound of 100
    // needs both tables to have at least that many rows.
    EXPECT_STRNE(english[PHRASE_THANKS], "");
    for (int i = PHRASE_THANKS + 1; i < 100; i++) {
        EXPECT_STREQ(english[i], "") << "row " << i;
        EXPECT_STREQ(french[i], "") << "row " << i;
    }
}

TEST_F(PhrasesTest, SwitchFlipsTheLanguageAndTwiceReturns)
{
    switchLanguage();
    EXPECT_EQ(phrases, french);
    EXPECT_STREQ(phrases[PHRASE_LANGUAGE_SWITCH], "In English");
    switchLanguage();
    EXPECT_EQ(phrases, english);
    EXPECT_STREQ(phrases[PHRASE_LANGUAGE_SWITCH], "En Francais");
}

TEST_F(PhrasesTest, SwitchLeavesAPointerToNeitherTableAlone)
{
    // A null pointer equals neither table, so the switch must leave it as it is rather than fall
    // back to one language.
    phrases = nullptr;
    switchLanguage();
    EXPECT_EQ(phrases, nullptr);
}

// Every text in both languages stays on the screen, and the item display's
// labels end before the bars at x 650.
using PhrasesDrawnTest = MainDatafile;

TEST_F(PhrasesDrawnTest, EveryPhraseFitsWhereItIsDrawn)
{
    // Stops the test here, because the fonts below are read through data.
    ASSERT_NE(data, nullptr);
    struct Place { int phrase; int font; int left; int right; };
    // A marker rather than a position; it cannot clash with the real left edges, which are 30, 550
    // and 650.
    const int centred = -1;
    const Place places[] = {
        // main menu entries
        {PHRASE_PLAY, FNT_HEADLINE, centred, 800},
        {PHRASE_QUIT, FNT_HEADLINE, centred, 800},
        {PHRASE_LANGUAGE_SWITCH, FNT_HEADLINE, centred, 800},
        // item messages
        {PHRASE_SPEED_BOOST, FNT_HEADLINE, centred, 800},
        {PHRASE_SPEED_LOSS, FNT_HEADLINE, centred, 800},
        {PHRASE_JUMP_BOOST, FNT_HEADLINE, centred, 800},
        {PHRASE_JUMP_LOSS, FNT_HEADLINE, centred, 800},
        // level headlines
        {PHRASE_WON, FNT_HEADLINE, centred, 800},
        {PHRASE_LOST, FNT_HEADLINE, centred, 800},
        {PHRASE_GO, FNT_HEADLINE, centred, 800},
        // in-game menu
        {PHRASE_CONTINUE, FNT_HEADLINE, centred, 800},
        {PHRASE_RESTART_LEVEL, FNT_HEADLINE, centred, 800},
        {PHRASE_BACK_TO_MENU, FNT_HEADLINE, centred, 800},
        // victory, prompts
        {PHRASE_VICTORY, FNT_HEADLINE, centred, 800},
        {PHRASE_THANKS, FNT_HEADLINE, centred, 800},
        {PHRASE_HIT_SPACE, FNT_SMALL, centred, 800},
        // menu hint and credits
        {PHRASE_HELP, FNT_SMALL, 30, 800},
        {PHRASE_CREDIT_EVENT, FNT_SMALL, 650, 800},
        {PHRASE_CREDIT_AUTHOR, FNT_SMALL, 650, 800},
        // item display labels
        {PHRASE_SPEED_LABEL, FNT_SMALL, 550, 650},
        {PHRASE_JUMP_LABEL, FNT_SMALL, 550, 650},
    };
    initPhrases();
    // Both arrays decay to a pointer to rows of 150 characters, which lets one loop walk them.
    for (char (*table)[150] : {english, french}) {
        for (const Place& place : places) {
            const char* text = table[place.phrase];
            int width = text_length(static_cast<FONT*>(data.get()[place.font].dat), text);
            // Centred on x 400 with the half width rounded down: a width of 800 gives 0 to 800 and
            // passes, 801 gives 0 to 801 and fails on the right.
            int left = place.left == centred ? 400 - width / 2 : place.left;
            EXPECT_LE(left + width, place.right) << "\"" << text << "\" is " << width << " wide";
            EXPECT_GE(left, 0) << "\"" << text << "\"";
        }
        char headsUp[200];
        // Four-digit amounts stand on both sides of the slash. The format adds its own space after
        // the one that ends the ransom text, and both count towards the width.
        std::snprintf(headsUp, sizeof headsUp, "%s %d / %d %s", table[PHRASE_RANSOM], 1756, 1756,
                      table[PHRASE_DOUBLOONS]);
        // The line starts at x 11 and the item labels at 550, which leaves it 539 pixels.
        EXPECT_LE(11 + text_length(static_cast<FONT*>(data.get()[FNT_SMALL].dat), headsUp), 550)
            << "the heads-up line runs into the item display";
    }
}
