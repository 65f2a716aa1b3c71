#include <gtest/gtest.h>

#include <cstring>

#include "shell/main.h"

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
