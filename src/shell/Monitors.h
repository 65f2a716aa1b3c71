// The monitors of the display: full screen covers the one the game's window
// is on, not the whole desktop of several monitors.
#ifndef MONITORS_H
#define MONITORS_H

#include <vector>

struct ScreenRect {
    int x, y, w, h;
};

// The monitor that shows the largest part of the window (of two that show
// as much, the smaller; of equals, the first); the first of the list where
// the window is on none (the primary comes first); -1 for an empty list.
int monitorOfWindow(const std::vector<ScreenRect>& monitors, const ScreenRect& window);

// The display's monitors as the desktop has them (XRandR), the primary
// first; empty where that is not known.
std::vector<ScreenRect> displayMonitors();

// Where the game's window is on the display; where there is none in sight
// (the game starts in full screen), the pointer as a one-pixel window.
bool gameWindowPlace(ScreenRect* place);

// Allegro's full-screen window spans the whole display: this puts it on the
// monitor alone, with the game's picture at its top left.
void coverMonitor(const ScreenRect& monitor);

#endif
