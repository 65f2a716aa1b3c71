#include "shell/ScreenSend.h"

#include <xalleg.h>

// Allegro's X11 driver keeps these two for its own drawing routines: while
// the flag is set, leaving a row sends nothing, and the routine then sends
// the area it drew with one update. Its headers do not declare them.
extern "C" {
extern int _xwin_in_gfx_call;
void _xwin_update_screen(int x, int y, int w, int h);
}

static BITMAP* heldScreen = nullptr;

bool holdScreenRows(BITMAP* target)
{
    bool x11 = gfx_driver && (gfx_driver->id == GFX_XWINDOWS || gfx_driver->id == GFX_XWINDOWS_FULLSCREEN);
    if (!target || target != screen || !x11)
        return false;
    acquire_bitmap(target);
    heldScreen = target;
    _xwin_in_gfx_call = 1;
    return true;
}

void sendScreenRows(int x, int y, int w, int h)
{
    if (heldScreen)
        _xwin_update_screen(x, y, w, h);
}

void releaseScreenRows()
{
    if (!heldScreen)
        return;
    _xwin_in_gfx_call = 0;
    release_bitmap(heldScreen);
    heldScreen = nullptr;
}

void sendFrame()
{
    if (!_xwin.display)
        return;
    XLOCK();
    XFlush(_xwin.display);
    XUNLOCK();
}
