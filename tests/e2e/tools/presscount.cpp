// Counts how often each press of a key acts, for the end-to-end scenarios:
//   presscount DEADLINE HOLD_MS TIMES KEY X Y W H R G B MIN [moving] [repeat=D,I]
// presses KEY (an X keysym name) TIMES times through XTest, each held HOLD_MS
// milliseconds with the keyboard's auto-repeat on, and watches a box of the
// screen: the game shows its effect there as at least MIN pixels of the
// colour (the pause's "Paused"), or none. Each press should switch the box
// once. After a release it waits for the press's first effect (up to
// DEADLINE seconds) and watches the box 150 ms more, so that an act taken
// late still counts for its press; that is also the time the key is up
// between two presses. Further words:
//   moving          the pointer goes to and fro over the middle of the screen
//                   every millisecond, a player's hand on the mouse: events
//                   for the game beside the keys'
//   repeat=D,I      the keyboard repeats a held key after D ms every I ms
//                   (X's own is 660 and 40; a faster one makes many more
//                   repeats in each hold), as it was afterwards
// Prints one line of counts; exit 0 when every press acted exactly once.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Watch {
    Display* display;
    int x, y, w, h;
    unsigned char colour[3];
    long minimum;
    bool moving;
};

unsigned char channel(unsigned long pixel, unsigned long mask)
{
    int shift = 0;
    while (mask && !((mask >> shift) & 1))
        shift++;
    unsigned long top = mask >> shift;
    return top ? static_cast<unsigned char>(((pixel & mask) >> shift) * 255 / top) : 0;
}

// Whether the box now shows the effect.
bool shows(const Watch& watch)
{
    XImage* image = XGetImage(watch.display, DefaultRootWindow(watch.display), watch.x, watch.y,
                              unsigned(watch.w), unsigned(watch.h), AllPlanes, ZPixmap);
    if (!image)
        return false;
    long found = 0;
    for (int y = 0; y < watch.h; y++)
        for (int x = 0; x < watch.w; x++) {
            unsigned long pixel = XGetPixel(image, x, y);
            found += channel(pixel, image->red_mask) == watch.colour[0] &&
                     channel(pixel, image->green_mask) == watch.colour[1] &&
                     channel(pixel, image->blue_mask) == watch.colour[2];
        }
    XDestroyImage(image);
    return found >= watch.minimum;
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Looks at the box every 20 ms (a grab costs the X server, and so the game,
// little at that rate), moving the pointer meanwhile when asked, until the
// time is up or, with untilChanged, the box has changed at all; adds each
// change to changes.
void watchFor(const Watch& watch, double ms, bool untilChanged, bool* state, int* changes)
{
    Clock::time_point start = Clock::now();
    static int to = 0;
    while (msSince(start) < ms && !(untilChanged && *changes > 0)) {
        for (int tick = 0; tick < 20; tick++) {
            if (watch.moving) {
                to = 1 - to;
                XTestFakeMotionEvent(watch.display, -1, 400 + 20 * to, 300 + 20 * to, CurrentTime);
                XFlush(watch.display);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        bool now = shows(watch);
        if (now != *state) {
            *state = now;
            ++*changes;
        }
    }
}

void sleepMs(double ms)
{
    std::this_thread::sleep_for(std::chrono::microseconds(long(ms * 1000)));
}

}  // namespace

int main(int argc, char** argv)
{
    bool moving = false;
    unsigned repeatDelay = 0, repeatInterval = 0;
    bool wordsKnown = argc >= 13;
    for (int i = 13; i < argc; i++) {
        if (!std::strcmp(argv[i], "moving"))
            moving = true;
        else if (std::sscanf(argv[i], "repeat=%u,%u", &repeatDelay, &repeatInterval) != 2)
            wordsKnown = false;
    }
    if (!wordsKnown) {
        std::fprintf(stderr, "usage: presscount DEADLINE HOLD_MS TIMES KEY X Y W H R G B MIN"
                             " [moving] [repeat=D,I]\n");
        return 2;
    }
    double deadline = std::atof(argv[1]) * 1000;
    double hold = std::atof(argv[2]);
    int times = std::atoi(argv[3]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "presscount: no display\n");
        return 1;
    }
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        std::fprintf(stderr, "presscount: the display has no XTest\n");
        return 1;
    }
    KeySym sym = XStringToKeysym(argv[4]);
    KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (!code) {
        std::fprintf(stderr, "presscount: no key '%s'\n", argv[4]);
        return 2;
    }
    Watch watch = {display, std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]),
                   std::atoi(argv[8]), {}, std::atol(argv[12]), moving};
    for (int i = 0; i < 3; i++)
        watch.colour[i] = static_cast<unsigned char>(std::atoi(argv[9 + i]));
    XAutoRepeatOn(display);
    unsigned wasDelay = 0, wasInterval = 0;
    XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &wasDelay, &wasInterval);
    if (repeatInterval)
        XkbSetAutoRepeatRate(display, XkbUseCoreKbd, repeatDelay, repeatInterval);
    XSync(display, False);

    int once = 0, more = 0, none = 0;
    const double watchedRelease = 150;
    for (int press = 0; press < times; press++) {
        bool state = shows(watch);
        int changes = 0;
        Clock::time_point down = Clock::now();
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XSync(display, False);
        if (hold >= 100)
            watchFor(watch, hold - msSince(down), false, &state, &changes);
        else
            sleepMs(hold - msSince(down));
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XSync(display, False);
        watchFor(watch, deadline, true, &state, &changes);
        watchFor(watch, watchedRelease, false, &state, &changes);
        if (changes == 1)
            once++;
        else if (changes == 0)
            none++;
        else
            more++;
        if (changes != 1)
            std::fprintf(stderr, "presscount: press %d of %s acted %d times\n", press + 1, argv[4],
                         changes);
    }
    std::printf("%d presses of %s held %g ms: %d acted once, %d more than once, %d not at all\n",
                times, argv[4], hold, once, more, none);
    if (repeatInterval)
        XkbSetAutoRepeatRate(display, XkbUseCoreKbd, wasDelay, wasInterval);
    XCloseDisplay(display);
    return once == times ? 0 : 1;
}
