// The game's texts in both languages, the switch between them, and every
// text fitting where the game draws it.
#include <gtest/gtest.h>

#include <cstring>

#include "world/Phrases.h"
#include "game_data.h"

class PhraseTest : public testing::Test {
protected:
    void SetUp() override { initPhrases(); }
};

TEST_F(PhraseTest, EveryRunStartsInEnglish)
{
    EXPECT_EQ(phrases, english);
    EXPECT_STREQ(phrases[PHRASE_PLAY], "Play");
}

TEST_F(PhraseTest, RowsHoldTheGamesOwnTextsInBothLanguages)
{
    struct Row { int index; const char* en; const char* fr; };
    const Row rows[] = {
        {2, "En Francais", "In English"},
        {6, "Speed: ", "Vitesse: "},
        {9, "Jump: ", "Saut: "},
        {11, "Too Late! The Leprechaun saved his gold", "Essayez Encore!"},
        {13, "Ransom: ", "Racon: "},
        {18, "Back to Menu", "Sort"},
        {22, "You have collected enough money to save Talvinia!", "Vous avez gagner!"},
        {23, "Thank's for playing", "Merci"},
    };
    for (const Row& row : rows) {
        EXPECT_STREQ(english[row.index], row.en);
        EXPECT_STREQ(french[row.index], row.fr);
    }
}

TEST_F(PhraseTest, SomePhrasesReadTheSameInBothLanguages)
{
    for (int index : {5, 16, 20, 21})
        EXPECT_STREQ(english[index], french[index]) << "phrase " << index;
    EXPECT_STREQ(french[1], french[18]);
}

TEST_F(PhraseTest, RowsAfterTheLastPhraseStayEmpty)
{
    EXPECT_STRNE(english[23], "");
    for (int i = 24; i < 100; i++) {
        EXPECT_STREQ(english[i], "") << "row " << i;
        EXPECT_STREQ(french[i], "") << "row " << i;
    }
}

TEST_F(PhraseTest, SwitchFlipsTheLanguageAndTwiceReturns)
{
    switchLanguage();
    EXPECT_EQ(phrases, french);
    EXPECT_STREQ(phrases[PHRASE_LANGUAGE_SWITCH], "In English");
    switchLanguage();
    EXPECT_EQ(phrases, english);
    EXPECT_STREQ(phrases[PHRASE_LANGUAGE_SWITCH], "En Francais");
}

TEST_F(PhraseTest, SwitchLeavesAPointerToNeitherTableAlone)
{
    phrases = nullptr;
    switchLanguage();
    EXPECT_EQ(phrases, nullptr);
}

// Every text in both languages stays on the screen, and the item display's
// labels end before the bars at x 650.
TEST_F(MainDatafile, EveryPhraseFitsWhereItIsDrawn)
{
    ASSERT_NE(data, nullptr);
    struct Place { int phrase; int font; int left; int right; };  // centred when left < 0
    const Place places[] = {
        {0, 3, -1, 800}, {1, 3, -1, 800}, {2, 3, -1, 800},        // main menu entries
        {4, 3, -1, 800}, {5, 3, -1, 800}, {7, 3, -1, 800}, {8, 3, -1, 800},  // item messages
        {10, 3, -1, 800}, {11, 3, -1, 800}, {15, 3, -1, 800},      // level headlines
        {16, 3, -1, 800}, {17, 3, -1, 800}, {18, 3, -1, 800},      // in-game menu
        {22, 3, -1, 800}, {23, 3, -1, 800}, {12, 4, -1, 800},      // victory, prompts
        {19, 4, 30, 800}, {20, 4, 650, 800}, {21, 4, 650, 800},    // menu hint and credits
        {6, 4, 550, 650}, {9, 4, 550, 650},                        // item display labels
    };
    initPhrases();
    for (char (*table)[150] : {english, french}) {
        for (const Place& place : places) {
            const char* text = table[place.phrase];
            int width = text_length(static_cast<FONT*>(data.get()[place.font].dat), text);
            int left = place.left < 0 ? 400 - width / 2 : place.left;
            EXPECT_LE(left + width, place.right) << "\"" << text << "\" is " << width << " wide";
            EXPECT_GE(left, 0) << "\"" << text << "\"";
        }
        char headsUp[200];
        std::snprintf(headsUp, sizeof headsUp, "%s %d / %d %s", table[13], 1756, 1756, table[14]);
        EXPECT_LE(11 + text_length(static_cast<FONT*>(data.get()[4].dat), headsUp), 550)
            << "the heads-up line runs into the item display";
    }
}
