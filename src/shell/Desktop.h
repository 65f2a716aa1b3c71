// The game's manners on the desktop: the command line and the player's
// settings, the window's identity and icon, the switch to full screen, muting
// and pausing when the window loses the focus. Quitting by the close button
// or a signal is QuitSignals'.
#ifndef DESKTOP_H
#define DESKTOP_H

// Reads the command line and the settings file for this run. False when the
// program ends here (help, version, a bad option), with the exit status.
bool startFromCommandLine(int argc, char** argv, int* status);

// Start-up: the window (or the full screen) with its manners; the result is
// that of set_gfx_mode.
int openGameWindow();
// After the phrase tables are filled: the language chosen, and the level
// picture of the command line started.
void applyStartChoices();

// The main menu switched the language: it is kept for the next run.
void languageSwitched();
// The ghost was switched on or off: kept for the next run.
void ghostSwitched();
// Power saving chosen in the game: the main loop sleeps between steps, and
// the choice is kept for the next run.
bool powerSavingChosen();
void choosePowerSaving(bool on);
// A game speed chosen in the game (100, 75 or 50; gameSpeed() reads it):
// from the next logic step on, and kept for the next run.
void chooseGameSpeed(int percent);

// Once per logic step, whatever the game state: F11, F10, M and the focus.
void desktopStep();
// The player took the focus from the window since the step before this
// one's desktopStep: a level under way pauses, as P would pause it.
bool focusLostThisStep();

// Allegro's X11 driver reads the window's events, and sends what was drawn
// to the X server, from a thread that wakes every 10 ms: a key waited up to
// 10 ms for the key array and a finished frame up to 10 ms for the screen.
// The main loop reads the events at each logic step and sends each frame.
void readWindowEvents();
void sendFrame();

// The settings as kept, for the Options screen to change; after a change
// keepChangedSettings saves them (with the player's bindings) where the game
// keeps its settings.
struct Settings;
Settings& keptSettings();
void keepChangedSettings();

// Full screen or back to the window; false, still in a window, where the
// display refuses the full screen.
bool switchScreenMode(bool fullscreen);
bool inFullscreen();

// The window's scale: 800 by 600 times 1, 2 or 3. setWindowScale changes the
// window at once (in full screen, the window the game goes back to) and saves
// the choice; false, with the factor unchanged, for a factor out of range or
// a window the display refuses.
int windowScale();
bool setWindowScale(int factor);

#endif
