// The victory screen: its texts over the won last level's frozen scene,
// SPACE back to the main menu.
#ifndef VICTORYSCREEN_H
#define VICTORYSCREEN_H

#include "shell/Frame.h"
#include "shell/ScreenView.h"

void victoryStep(const StepActions& actions);

// The texts, drawn by the race's frame over its scene.
void displayWin(const TextTarget& texts);
// One step on the player's actions.
void moveWin();

#endif
