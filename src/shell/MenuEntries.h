// The entries of the two menus, by their place from the top: the main
// menu's and the in-game menu's, both highlighted by selected.
#ifndef MENUENTRIES_H
#define MENUENTRIES_H

enum MainMenuEntry {
    MENU_PLAY = 0,
    MENU_LANGUAGE = 1,  // the other language's name
    MENU_QUIT = 2,
};

enum IngameMenuEntry {
    INGAME_CONTINUE = 0,
    INGAME_RESTART_LEVEL = 1,
    INGAME_BACK_TO_MENU = 2,
};

// Both menus have three entries, and selected wraps around them.
const int MENU_ENTRIES = 3;

#endif
