// Sending the rows the present step writes onto Allegro's X11 screen.
// Allegro sends a row to the X server as each one is left (bmp_write_line),
// one request and one lock of the display per row: 1200 of them for a frame
// at window scale 2. Here the rows are written with those sends held back,
// as Allegro's own drawing routines do, and each run of rows goes in one.
#ifndef SCREENSEND_H
#define SCREENSEND_H

#include <allegro.h>

// True when target is Allegro's X11 screen: it is locked for the present
// step, and rows written onto it wait for sendScreenRows.
bool holdScreenRows(BITMAP* target);

// Sends the area written since holdScreenRows.
void sendScreenRows(int x, int y, int w, int h);

// Unlocks the screen; rows written after this are sent as Allegro does.
void releaseScreenRows();

// A finished frame sent to the X server now, not when Xlib's buffer fills.
void sendFrame();

#endif
