// The race: the level scene with its designed texts, the heads-up line and
// what the game adds; the in-game menu and the victory texts over it.
#ifndef RACESCREEN_H
#define RACESCREEN_H

#include <allegro.h>

#include "shell/ScreenView.h"

// The in-game menu when it is up, R, then the level's own step.
void raceStep(const StepActions& actions);
void drawRace(BITMAP* page, const RaceState& race);

// As the design names it: one frame onto backgr, shown.
void graphicsLoop();

#endif
