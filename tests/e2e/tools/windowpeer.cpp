// Another X client beside the game, doing what a window manager or another
// program would: `windowpeer close WINDOW` asks a window to close
// (WM_DELETE_WINDOW, as a title bar's close button does); `windowpeer
// take-focus SECONDS` opens a small window of its own, takes the keyboard
// focus for that long and closes it again; `windowpeer grab-keyboard SECONDS`
// holds the whole keyboard for that long, as a screen locker does, saying
// "grabbed" on stdout once it has it.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

static int closeWindow(Display* display, Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    if (!XSendEvent(display, window, False, NoEventMask, &event))
        return 1;
    XSync(display, False);
    return 0;
}

static int takeFocus(Display* display, double seconds)
{
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 900, 650, 100, 100,
                                        0, 0, 0xffffff);
    XStoreName(display, window, "windowpeer");
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    XEvent event;
    XWindowEvent(display, window, ExposureMask, &event);  // mapped and shown
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    usleep(useconds_t(seconds * 1e6));
    XDestroyWindow(display, window);
    XSync(display, False);
    return 0;
}

static int grabKeyboard(Display* display, double seconds)
{
    if (XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync,
                      CurrentTime) != GrabSuccess)
        return 1;
    XSync(display, False);
    std::puts("grabbed");
    std::fflush(stdout);
    usleep(useconds_t(seconds * 1e6));
    XUngrabKeyboard(display, CurrentTime);
    XSync(display, False);
    std::puts("released");
    std::fflush(stdout);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: windowpeer close WINDOW | take-focus SECONDS | grab-keyboard SECONDS\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "windowpeer: no display\n");
        return 1;
    }
    int status = 2;
    if (!std::strcmp(argv[1], "close"))
        status = closeWindow(display, Window(std::strtoul(argv[2], nullptr, 0)));
    else if (!std::strcmp(argv[1], "take-focus"))
        status = takeFocus(display, std::atof(argv[2]));
    else if (!std::strcmp(argv[1], "grab-keyboard"))
        status = grabKeyboard(display, std::atof(argv[2]));
    XCloseDisplay(display);
    return status;
}
