// The player's choices: the command line, and the settings file applied at
// start (the keys, the ghost, the game speed, the volumes, power saving, the
// screen mode to start in) and saved whenever a choice changes in play.
#ifndef SAVEDCHOICES_H
#define SAVEDCHOICES_H

// Reads the command line for this run. False when the program ends here
// (help, version, a bad option), with the exit status.
bool startFromCommandLine(int argc, char** argv, int* status);
// The command line's level picture must read as a level with a finish line:
// anything else is refused before a window opens, as a bad option is.
void refuseUnplayableLevel();
// Once Allegro is up, where the game keeps settings (not in the tests and
// tools): the file read and its choices applied. False when not in use.
bool loadSavedChoices();
// The screen mode to start in, once loaded: the command line's, else the file's.
bool startInFullscreen();
int startWindowScale();
// After the phrase tables are filled: the language chosen, and the level
// picture of the command line started.
void applyStartChoices();

// Choices made in play, each kept for the next run.
void keepFullscreenChoice(bool on);
void keepWindowScaleChoice(int factor);
// The main menu switched the language.
void languageSwitched();
// The ghost was switched on or off.
void ghostSwitched();
// Power saving: the main loop sleeps between steps.
bool powerSavingChosen();
void choosePowerSaving(bool on);
// A game speed chosen in the game (100, 75 or 50; gameSpeed() reads it):
// from the next logic step on.
void chooseGameSpeed(int percent);

// The settings as kept, for the Options screen to change; after a change
// keepChangedSettings saves them (with the player's bindings) where the game
// keeps its settings.
struct Settings;
Settings& keptSettings();
void keepChangedSettings();

#endif
