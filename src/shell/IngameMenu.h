// The in-game menu over a level under way: Continue, Restart Level, Back to
// Menu, over a veil of lines across the scene.
#ifndef INGAMEMENU_H
#define INGAMEMENU_H

#include "shell/Frame.h"
#include "shell/ScreenView.h"

// Drawn by the race's frame after the heads-up line; the veil only when the
// texts are drawn, not measured.
void ingameMenuGraphics(const TextTarget& texts, int selected);
void ingameMenuStep(const StepActions& actions);
// One step on the player's actions.
void ingameMenuLogic();

// The main menu comes up with its latch set, however the game came to it and
// whatever screen it started on (a game started with --level has never run
// the menu): a key still held from the screen before chooses nothing there.
void comeBackToMainMenu();

#endif
