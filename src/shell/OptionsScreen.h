// The Options screen: the player's own keys (two bindings for every action)
// and the settings (volumes, power saving, full screen, ...), each applied at
// once and saved. It opens on its key from the main menu or the in-game menu
// and is drawn over them, leaving their entries and texts as they are; while
// it is open the game underneath takes no logic steps.
#ifndef OPTIONSSCREEN_H
#define OPTIONSSCREEN_H

#include <allegro.h>

#include "shell/RaceState.h"

bool optionsScreenOpen();
void closeOptionsScreen();

// True while a row waits for the key to bind: that key is the screen's alone,
// so the game's own keys (F12, G) must not act on it too.
bool optionsScreenWantsKey();

// Once per logic step, before the game's own: opens the screen on its key
// where it may open (the main menu, or the in-game menu of a level under
// way), and runs it while open. True when it took the step.
bool optionsStep(const RaceState& race);

// Over every finished frame, just before it is shown: the screen when open,
// else on the two menus the line that names its key.
void drawOptionsOverlay(BITMAP* bmp, const RaceState& race);

// A row of settings: its label in English and French, how its value is read
// and set (the setter applies and saves it), its range and step, and whether
// it reads as Off/On. Adding a setting to the screen is one entry of
// settingRows in OptionsScreen.cpp.
struct SettingRow {
    const char* label[2];
    int (*read)();
    void (*write)(int);
    int lowest, highest, step;
    bool onOff;
};

// The screen's texts, in a table of their own in English and French.
enum OptionsText {
    TEXT_TITLE,
    TEXT_HINT,          // a format: the key that opens the screen
    TEXT_PRESS_A_KEY,
    TEXT_TAKEN,         // a format: the key, the action that has it
    TEXT_RESET,
    TEXT_BACK,
    TEXT_OFF,
    TEXT_ON,
    TEXT_HELP,
    TEXT_NONE,          // an empty binding
    TEXT_NAMELESS,      // a key with no name the settings file could keep
    OPTIONS_TEXTS
};
const char* optionsText(int number);

#endif
