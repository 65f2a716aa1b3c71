// The game's actions, listed once: each one's name in the code, the key it
// has as the game comes (an Allegro scancode), its word in the settings
// file's [controls] section, and its label on the Options screen in English
// and in French. Everything that names an action goes by this list.
#ifndef ACTIONS_H
#define ACTIONS_H

#include <string>

// ACTION(name, default key, settings word, English label, French label).
// The desktop's keys (F11, F10, M, G, F12, R, O) are actions like the others.
#define ACTION_LIST(ACTION)                                                                       \
    ACTION(ACTION_LEFT, KEY_LEFT, "left", "Run left", "Courir a gauche")                          \
    ACTION(ACTION_RIGHT, KEY_RIGHT, "right", "Run right", "Courir a droite")                      \
    ACTION(ACTION_UP, KEY_UP, "jump", "Up, jump", "Haut, sauter")                                 \
    ACTION(ACTION_DOWN, KEY_DOWN, "down", "Down", "Bas")                                          \
    ACTION(ACTION_PAUSE, KEY_P, "pause", "Pause", "Pause")                                        \
    ACTION(ACTION_MENU, KEY_ESC, "menu", "In-game menu", "Menu du jeu")                           \
    ACTION(ACTION_CONFIRM, KEY_ENTER, "confirm", "Choose in a menu", "Choisir")                   \
    ACTION(ACTION_CONTINUE, KEY_SPACE, "continue", "Go on (story, level end)",                    \
           "Continuer (histoire, fin)")                                                           \
    ACTION(ACTION_FULLSCREEN, KEY_F11, "fullscreen", "Full screen", "Plein ecran")                \
    ACTION(ACTION_MUTE, KEY_M, "mute", "Mute", "Couper le son")                                   \
    ACTION(ACTION_OPTIONS, KEY_O, "options", "Options", "Options")                                \
    ACTION(ACTION_RETRY, KEY_R, "retry", "Try again (race lost)", "Reessayer (course perdue)")    \
    ACTION(ACTION_GHOST, KEY_G, "ghost", "Ghost of the best run", "Fantome du meilleur")          \
    ACTION(ACTION_SCALE, KEY_F10, "window_scale", "Next window scale", "Taille suivante")          \
    ACTION(ACTION_PICTURE, KEY_F12, "screenshot", "Save a screenshot", "Photo de l'ecran")

#define ACTION_ENUM_NAME(name, key, word, english, french) name,
enum Action { ACTION_LIST(ACTION_ENUM_NAME) ACTION_COUNT };
#undef ACTION_ENUM_NAME

// The action's key as the game comes.
int actionDefaultKey(Action action);
// The settings file's word for the action ("left", "jump", ...).
const char* actionConfigName(Action action);
// The action by its settings word, or ACTION_COUNT.
Action actionFromConfigName(const std::string& word);
// The Options screen's label: language 0 English, 1 French.
const char* actionLabel(Action action, int language);

#endif
