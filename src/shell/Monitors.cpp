#include "shell/Monitors.h"

#include <allegro.h>
#include <algorithm>
// Allegro's X11 driver: its display and windows.
#include <xalleg.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/xf86vmode.h>

static long long overlap(const ScreenRect& a, const ScreenRect& b)
{
    long long w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    long long h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

static long long area(const ScreenRect& r)
{
    return (long long)r.w * r.h;
}

int monitorOfWindow(const std::vector<ScreenRect>& monitors, const ScreenRect& window)
{
    int best = monitors.empty() ? -1 : 0;
    long long bestShare = 0;
    for (size_t i = 0; i < monitors.size(); i++) {
        long long share = overlap(monitors[i], window);
        // A monitor that spans others (the display's own, where a desktop
        // names parts of it) shows as much of the window: the part wins.
        bool smaller = best >= 0 && area(monitors[i]) < area(monitors[size_t(best)]);
        if (share > bestShare || (share == bestShare && share > 0 && smaller)) {
            bestShare = share;
            best = int(i);
        }
    }
    return best;
}

std::vector<ScreenRect> displayMonitors()
{
    std::vector<ScreenRect> monitors;
    if (!_xwin.display)
        return monitors;
    XLOCK();
    int count = 0;
    XRRMonitorInfo* info = XRRGetMonitors(_xwin.display, DefaultRootWindow(_xwin.display), True, &count);
    for (int i = 0; info && i < count; i++) {
        ScreenRect rect = {info[i].x, info[i].y, info[i].width, info[i].height};
        if (rect.w <= 0 || rect.h <= 0)
            continue;
        if (info[i].primary)
            monitors.insert(monitors.begin(), rect);
        else
            monitors.push_back(rect);
    }
    if (info)
        XRRFreeMonitors(info);
    XUNLOCK();
    return monitors;
}

bool gameWindowPlace(ScreenRect* place)
{
    if (!_xwin.display)
        return false;
    XLOCK();
    Window root = DefaultRootWindow(_xwin.display);
    Window child;
    XWindowAttributes attributes;
    bool found = false;
    if (_xwin.window != None && XGetWindowAttributes(_xwin.display, _xwin.window, &attributes) &&
        attributes.map_state == IsViewable &&
        XTranslateCoordinates(_xwin.display, _xwin.window, root, 0, 0, &place->x, &place->y, &child)) {
        place->w = attributes.width;
        place->h = attributes.height;
        found = true;
    }
    int windowX, windowY;
    unsigned mask;
    if (!found && XQueryPointer(_xwin.display, root, &root, &child, &place->x, &place->y, &windowX,
                                &windowY, &mask)) {
        place->w = place->h = 1;
        found = true;
    }
    XUNLOCK();
    return found;
}

void coverMonitor(const ScreenRect& monitor)
{
    if (!_xwin.display || _xwin.fs_window == None)
        return;
    XLOCK();
    XMoveResizeWindow(_xwin.display, _xwin.fs_window, monitor.x, monitor.y, unsigned(monitor.w),
                      unsigned(monitor.h));
    XMoveWindow(_xwin.display, _xwin.window, 0, 0);
    XWarpPointer(_xwin.display, None, _xwin.window, 0, 0, 0, 0, monitor.w / 2, monitor.h / 2);
    XSync(_xwin.display, False);
    XUNLOCK();
}

// Allegro's X11 full screen switches the monitor to another mode through the
// VidMode extension whenever the size asked for is not the mode the primary
// monitor is in: on a display of several monitors that is the case for any
// other monitor's size. The game never changes a monitor's mode, so it
// refuses every such switch; Allegro then keeps the mode and covers the
// display with its window, which coverMonitor moves onto the chosen monitor.
extern "C" Bool XF86VidModeSwitchToMode(Display*, int, XF86VidModeModeInfo*)
{
    return False;
}
