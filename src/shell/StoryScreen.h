// The story: four pictures before the first level, SPACE for the next, the
// race after the last.
#ifndef STORYSCREEN_H
#define STORYSCREEN_H

#include <allegro.h>

#include "shell/ScreenView.h"

void storyStep(const StepActions& actions);
void drawStory(BITMAP* page, const RaceState& race);

// As the design names them: one frame onto backgr, shown; one step on the
// player's actions.
void displayStory();
void moveStory();

#endif
