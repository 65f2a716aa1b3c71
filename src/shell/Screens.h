// The screens: each game state shows one screen, which takes the logic
// steps and draws the frames while it is up. The main menu, the story, the
// race (with the in-game menu over it) and the victory screen each have a
// step on this step's actions and a draw onto a page from a read-only view
// of the race; the Options screen, open over a menu, takes a step before
// any of them.
#ifndef SCREENS_H
#define SCREENS_H

#include <allegro.h>

#include "shell/ScreenView.h"

// The screen of a game state; the race's for any state but the menu, the
// story and the victory screen.
const Screen& screenFor(int gameState);

// The entry points of the loop: one frame of the state's screen, drawn and
// shown; one logic step.
void drawFrame();
void logicStep();

#endif
