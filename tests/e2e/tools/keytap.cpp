// Short key presses through XTest, timed here rather than by separate
// processes: `keytap MS KEY...` presses the keys (X keysym names, as xdotool
// takes them) together, holds them MS milliseconds and releases them. A
// 10 ms tap made by two xdotool calls lasts as long as the second one takes
// to start, which on a busy machine is anything up to tens of milliseconds.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

static void sleepMs(double ms)
{
    timespec pause = {time_t(ms / 1000), long((ms - 1000 * time_t(ms / 1000)) * 1e6)};
    while (nanosleep(&pause, &pause) != 0) {
    }
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: keytap MS KEY...\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "keytap: no display\n");
        return 1;
    }
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        std::fprintf(stderr, "keytap: the display has no XTest\n");
        return 1;
    }
    std::vector<KeyCode> codes;
    for (int i = 2; i < argc; i++) {
        KeySym sym = XStringToKeysym(argv[i]);
        KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (!code) {
            std::fprintf(stderr, "keytap: no key '%s'\n", argv[i]);
            return 2;
        }
        codes.push_back(code);
    }
    for (KeyCode code : codes)
        XTestFakeKeyEvent(display, code, True, CurrentTime);
    XSync(display, False);
    sleepMs(std::atof(argv[1]));
    for (KeyCode code : codes)
        XTestFakeKeyEvent(display, code, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
