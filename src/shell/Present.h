// The present step: every finished 800 by 600 page reaches the screen here,
// copied as it is, or scaled to the largest 4:3 area of the screen with black
// bars on the other sides. Nothing drawn for the game happens at any other
// size, so the frames, the log and the random sequence do not depend on the
// screen.
#ifndef PRESENT_H
#define PRESENT_H

#include <allegro.h>

#include "world/Page.h"

// Where the page lands on a target of the given size.
struct PresentArea {
    int x, y, w, h;
};

// The largest area of the page's 4:3 shape that fits the target, centred.
PresentArea presentArea(int targetW, int targetH);

// The page scaled onto the whole of dst (a 32-bit memory bitmap). Whole
// factors repeat each pixel as a square; any other factor gives each page
// pixel its share of the target's pixels by area, so that edges keep one
// even width everywhere instead of some rows or columns showing twice.
void scalePage(BITMAP* page, BITMAP* dst);

// Tests compare the scaling done eight pixels at a time (where the processor
// has AVX2) with four at a time.
void allowWideVectors(bool allowed);

// Shows a finished page on the target: the screen, or the bitmap set below.
// Pixels of the page that are the same as those last shown there are left
// as they are on the target (and not sent to the X server again); a new
// target, or screenChanged, has it all drawn.
void presentPage(BITMAP* page);

// Benchmarks that time the scaling itself show the same page over and over:
// with this set, every row is written each time all the same.
void presentEveryRow(bool every);

// Tests and tools present onto a bitmap of their own; null means the screen.
void setPresentTarget(BITMAP* target);

// After a change of screen mode: the next present draws the bars anew.
void screenChanged();

#endif
