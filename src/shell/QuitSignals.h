// Quitting from outside the game's own menus: a session logging out, Ctrl+C,
// Ctrl+Backslash, a plain kill, or the window's close button each ask the
// main loop to end the game as Quit does.
#ifndef QUITSIGNALS_H
#define QUITSIGNALS_H

// Asks the main loop to end the game as Quit does; safe from any thread and
// from a signal handler.
void requestQuit();
// True once after each request: the main loop takes it and quits.
bool takeQuitRequest();
// True while a request waits to be taken.
bool quitPending();

// From now on the quit signals end the game as Quit does (the game proper;
// the tests and tools keep the default handlers). Puts the handlers in place.
void catchQuitSignalsFromNowOn();
// The handlers in place again, once something (Allegro) has put its own.
void catchQuitSignals();
// allegro_init, with the game's handlers of the quit signals in place
// before it and after it, and a quit signal sent meanwhile taken after it.
void initAllegroKeepingQuitSignals();

#endif
