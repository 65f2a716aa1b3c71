// The game's window on the desktop: its identity, class and icon, the close
// button, the switch to full screen (F11) and the window's scale (F10), and
// the focus it loses, which pauses a level under way.
#ifndef GAMEWINDOW_H
#define GAMEWINDOW_H

// Start-up: the window (or the full screen) with its manners; the result is
// that of set_gfx_mode.
int openGameWindow();

// Once per logic step, whatever the game state: F11, F10, M and the focus.
void desktopStep();
// The player took the focus from the window since the step before this
// one's desktopStep: a level under way pauses, as P would pause it.
bool focusLostThisStep();

// Allegro's X11 driver reads the window's events, and sends what was drawn
// to the X server, from a thread that wakes every 10 ms: a key waited up to
// 10 ms for the key array and a finished frame up to 10 ms for the screen.
// The main loop reads the events at each logic step (and the frame flip
// sends each frame: sendFrame in ScreenSend).
void readWindowEvents();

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
