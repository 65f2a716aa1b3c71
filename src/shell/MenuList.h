// What the main menu and the in-game menu share: three entries drawn with
// the selected one highlighted, and UP, DOWN and ENTER taken once per press.
#ifndef MENULIST_H
#define MENULIST_H

#include "shell/Frame.h"
#include "input/Controller.h"
#include "shell/MenuEntries.h"
#include "shell/ScreenView.h"

// The entries in black at rows 70 pixels apart from firstY, the selected one
// again in red one pixel right and down, so the black shows as its shadow.
void drawMenuEntries(const TextTarget& target, const int entryPhrase[MENU_ENTRIES], int firstY,
                     int selected);

// UP, DOWN and ENTER act once per press: all three must be released before
// the next press counts. True when this step accepted a press; UP and DOWN
// have moved selected, wrapping around.
bool menuKeyPressed(const StepActions& actions, Latch latch, int* selected);

#endif
