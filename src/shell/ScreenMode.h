// The screen modes the game plays in: a window of 800 by 600 times a whole
// factor, or the full screen at the display's own size (never another mode
// of the monitor). Either way the game draws 800 by 600 pages and the present
// step scales them.
#ifndef SCREENMODE_H
#define SCREENMODE_H

const int LARGEST_WINDOW_SCALE = 3;

// The largest factor whose window fits within 90% of the display's width and
// height; 1 when none does.
int fittingWindowScale(int displayW, int displayH);

// The scale key's next factor after this one: the next of 1, 2, 3 whose
// window fits on the display, round again to 1.
int nextWindowScale(int factor, int displayW, int displayH);

// The display's size as the desktop has it; false when it is not known.
bool displaySize(int* w, int* h);

// Sets the window of the given factor, or the full screen at the display's
// own size; the result is that of set_gfx_mode.
int setScreenMode(bool fullscreen, int factor);

#endif
