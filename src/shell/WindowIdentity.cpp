#include "shell/WindowIdentity.h"

#include <allegro.h>
#include <xalleg.h>
#include <X11/Xatom.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <initializer_list>

// The icon at 16, 32, 48 and 64 pixels, made from tools/install/icon.svg by
// the build, in _NET_WM_ICON's own layout.
#include "ransomrun_icon_pixels.h"

static const char gameName[] = "Ransom Run";

static void setCardinals(Window window, const char* property, const unsigned long* values,
                         int count)
{
    Atom atom = XInternAtom(_xwin.display, property, False);
    // Xlib takes format 32 properties as an array of long, whatever its size.
    XChangeProperty(_xwin.display, window, atom, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values), count);
}

static void announce(Window window)
{
    Atom utf8 = XInternAtom(_xwin.display, "UTF8_STRING", False);
    XChangeProperty(_xwin.display, window, XInternAtom(_xwin.display, "_NET_WM_NAME", False),
                    utf8, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(gameName),
                    int(std::strlen(gameName)));
    // A desktop that offers to end a process checks the machine first.
    char host[HOST_NAME_MAX + 1] = "";
    if (gethostname(host, sizeof host - 1) == 0) {
        XTextProperty machine;
        char* list[] = {host};
        if (XStringListToTextProperty(list, 1, &machine)) {
            XSetWMClientMachine(_xwin.display, window, &machine);
            XFree(machine.value);
        }
    }
    unsigned long pid = unsigned(getpid());
    setCardinals(window, "_NET_WM_PID", &pid, 1);
    setCardinals(window, "_NET_WM_ICON", ransomrun_icon_pixels,
                 int(sizeof ransomrun_icon_pixels / sizeof ransomrun_icon_pixels[0]));
}

void announceWindow()
{
    if (!_xwin.display)
        return;
    XLOCK();
    for (Window window : {_xwin.wm_window, _xwin.fs_window})
        if (window != None)
            announce(window);
    XFlush(_xwin.display);
    XUNLOCK();
}
