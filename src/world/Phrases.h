// Phrases: the game's texts in English and French, switched as a whole. The
// pirate's item messages and labels are drawn from them as well as the
// shell's menus and level texts, so they live below both.
#ifndef PHRASES_H
#define PHRASES_H

// Phrase tables: phrase i of the current language is phrases[i].
extern char english[100][150];
extern char french[100][150];
extern char (*phrases)[150];

// Phrase numbers: phrases[PHRASE_PLAY] is "Play" in English.
enum PhraseNumber {
    PHRASE_PLAY = 0,
    PHRASE_QUIT = 1,
    PHRASE_LANGUAGE_SWITCH = 2,
    PHRASE_LANGUAGE = 3,
    PHRASE_SPEED_BOOST = 4,
    PHRASE_SPEED_LOSS = 5,
    PHRASE_SPEED_LABEL = 6,
    PHRASE_JUMP_BOOST = 7,
    PHRASE_JUMP_LOSS = 8,
    PHRASE_JUMP_LABEL = 9,
    PHRASE_WON = 10,
    PHRASE_LOST = 11,
    PHRASE_HIT_SPACE = 12,
    PHRASE_RANSOM = 13,
    PHRASE_DOUBLOONS = 14,
    PHRASE_GO = 15,
    PHRASE_CONTINUE = 16,
    PHRASE_RESTART_LEVEL = 17,
    PHRASE_BACK_TO_MENU = 18,
    PHRASE_HELP = 19,
    PHRASE_CREDIT_EVENT = 20,
    PHRASE_CREDIT_AUTHOR = 21,
    PHRASE_VICTORY = 22,
    PHRASE_THANKS = 23,
};

// Fills both tables and chooses English.
void initPhrases();
void switchLanguage();

#endif
