// The game's manners on the desktop: quit requests from the window's close
// button and from signals.
#ifndef DESKTOP_H
#define DESKTOP_H

// Asks the main loop to end the game as Quit does; safe from any thread and
// from a signal handler.
void requestQuit();
// True once after each request: the main loop takes it and quits.
bool takeQuitRequest();

#endif
