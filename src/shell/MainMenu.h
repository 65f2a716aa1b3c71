// The main menu: Play, the other language, Quit; the level choice beside
// Play and the credits below.
#ifndef MAINMENU_H
#define MAINMENU_H

#include <allegro.h>

#include "shell/ScreenView.h"

void mainMenuStep(const StepActions& actions);
void drawMainMenu(BITMAP* page, const RaceState& race);

// As the design names them: one frame onto backgr, shown; one step on the
// player's actions.
void menuGraphics();
void menuLogic();

#endif
