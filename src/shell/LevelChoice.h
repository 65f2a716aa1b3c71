// LevelChoice: on the main menu, Left and Right choose the level Play starts
// once more than the first is reached (RaceRecords keeps how far); the choice
// is drawn beside Play. A level picture of the command line is every level:
// nothing to choose there.
#ifndef LEVELCHOICE_H
#define LEVELCHOICE_H

#include <allegro.h>

#include "shell/RaceState.h"

// Back to the first level, as when the records are put in use.
void resetLevelChoice();
// Once per main menu step, with Left and Right as pressed anew in it.
void levelChoiceStep(const RaceState& race, bool left, bool right);
// The level Play starts at its countdown, without the story; 0 for the first
// level, which goes through the story as the game always did.
int levelPlayStarts(const RaceState& race);
void drawLevelChoice(BITMAP* bmp, const RaceState& race);
int chosenStartLevel(const RaceState& race);

#endif
