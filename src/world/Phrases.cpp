/*
 * Copies a constant table of English and French pairs into two arrays and switches language by
 * moving one pointer between them. initPhrases must run before any text is read through phrases.
 */
#include "world/Phrases.h"

#include <cstdio>

char english[100][150];
char french[100][150];
char (*phrases)[150] = nullptr;

// A row's position is its PhraseNumber, so both must change together: PHRASE_QUIT is 1 and finds
// "Quit" or "Sort".
static const char* const phraseTable[][2] = {
    {"Play", "Commence"},
    {"Quit", "Sort"},
    {"En Francais", "In English"},
    {"English", "Francais"},
    {"Speed Boost!!", "Vitesse Superbe!!"},
    {"Arghhh :(", "Arghhh :("},
    {"Speed: ", "Vitesse: "},
    {"Jump Boost!!", "Saut Superbe!!"},
    {"Ouch!", "Aie!"},
    {"Jump: ", "Saut: "},
    {"Victory, you got the gold", "Succes, vous avez trouve l'or"},
    {"Too Late! The Leprechaun saved his gold", "Essayez Encore!"},
    {"Hit Space", "Pressez Espace!"},
    {"Ransom: ", "Racon: "},
    {"Doubloons", "Morceaux"},
    {"Go for the gold!", "Allez pour l'or!"},
    {"Continue", "Continue"},
    {"Restart Level", "Essaye Encore"},
    {"Back to Menu", "Sort"},
    {"Use arrow keys to move, up to jump", "Deplace le pirate avec les fleches"},
    {"Zorvanta 2004 Entry", "Zorvanta 2004 Entry"},
    {"Orrin Maddlecote", "Orrin Maddlecote"},
    {"You have collected enough money to save Talvinia!", "Vous avez gagner!"},
    {"Thank's for playing", "Merci"},
};

void initPhrases()
{
    int count = sizeof phraseTable / sizeof phraseTable[0];
    for (int i = 0; i < count; i++) {
        // Cuts a text to 149 characters and its terminator; entries past the table stay empty,
        // being zeroed globals.
        std::snprintf(english[i], sizeof english[i], "%s", phraseTable[i][0]);
        std::snprintf(french[i], sizeof french[i], "%s", phraseTable[i][1]);
    }
    phrases = english;
}

void switchLanguage()
{
    // Before initPhrases the pointer is null and matches neither table, so nothing changes.
    if (phrases == english)
        phrases = french;
    else if (phrases == french)
        phrases = english;
}
