// CrumbleMark: cracks drawn over a crumbling cloud so that a runner can tell
// it from a solid one before he lands on it; a cell worn down to its last
// landing shows more cracks. Drawn after the clouds, only on cloud pixels
// inside the cell's own square, and without the C generator, which the
// clouds reseed and the leprechaun draws from.
#ifndef CRUMBLEMARK_H
#define CRUMBLEMARK_H

#include <allegro.h>

// The cracks of a crumbling cell with life landings left, the cell's
// top-left corner at (x, y) on bmp. Nothing for a life of 0 or less.
void drawCrumbleMark(BITMAP* bmp, int x, int y, int life);

// On by default; off, the level is drawn exactly as without the marks.
void showCrumbleMarks(bool shown);
bool crumbleMarksShown();

#endif
