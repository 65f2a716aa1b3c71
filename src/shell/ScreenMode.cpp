#include "shell/ScreenMode.h"

#include <allegro.h>

#include "shell/Monitors.h"
#include "shell/Present.h"

static bool windowFits(int factor, int w, int h)
{
    return PAGE_W * factor <= w && PAGE_H * factor <= h;
}

int fittingWindowScale(int displayW, int displayH)
{
    for (int factor = LARGEST_WINDOW_SCALE; factor > 1; factor--)
        if (windowFits(factor, displayW * 9 / 10, displayH * 9 / 10))
            return factor;
    return 1;
}

int nextWindowScale(int factor, int displayW, int displayH)
{
    for (int step = 1; step < LARGEST_WINDOW_SCALE; step++) {
        int next = (factor - 1 + step) % LARGEST_WINDOW_SCALE + 1;
        if (next == 1 || windowFits(next, displayW, displayH))
            return next;
    }
    return factor;
}

bool displaySize(int* w, int* h)
{
    return get_desktop_resolution(w, h) == 0 && *w > 0 && *h > 0;
}

// The monitor the game's window is on; the whole display where its monitors
// are not known.
static bool fullScreenMonitor(ScreenRect* monitor)
{
    std::vector<ScreenRect> monitors = displayMonitors();
    ScreenRect place;
    if (!monitors.empty()) {
        int chosen = gameWindowPlace(&place) ? monitorOfWindow(monitors, place) : 0;
        *monitor = monitors[size_t(chosen)];
        return true;
    }
    monitor->x = monitor->y = 0;
    return displaySize(&monitor->w, &monitor->h);
}

// The full screen takes the monitor's own size, which is the mode it is in
// already: Allegro's X11 driver covers the display with its own window, which
// then goes onto that monitor alone, and the monitor's mode is left alone.
int setScreenMode(bool fullscreen, int factor)
{
    if (!fullscreen)
        return set_gfx_mode(GFX_AUTODETECT_WINDOWED, PAGE_W * factor, PAGE_H * factor, 0, 0);
    ScreenRect monitor;
    if (!fullScreenMonitor(&monitor)) {
        ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, "the display's size is not known");
        return -1;
    }
    int result = set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, monitor.w, monitor.h, 0, 0);
    if (result == 0)
        coverMonitor(monitor);
    return result;
}
