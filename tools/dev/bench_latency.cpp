// Key-to-screen delay of the real game at its main menu, as a player meets
// it: the game runs as its own process in the window; a key press goes in
// through XTest and the menu's entries are read back from the screen every
// 2 ms (faster polling starves the X server) until the highlight has moved.
// Once with the spinning loop and once with power saving.
//   bench_latency GAME [presses]
// Run in the game directory under X (tools/bench does both).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench.h"

namespace {

// The three entries of the main menu, where the red highlight moves.
const int AREA_X = 300, AREA_Y = 390, AREA_W = 200, AREA_H = 185;

std::vector<char> grab(Display* display)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), AREA_X, AREA_Y, AREA_W,
                              AREA_H, AllPlanes, ZPixmap);
    std::vector<char> pixels;
    if (image) {
        pixels.assign(image->data, image->data + image->bytes_per_line * image->height);
        XDestroyImage(image);
    }
    return pixels;
}

void sleepMs(double ms)
{
    usleep(useconds_t(ms * 1000));
}

// The game with its own settings: power saving on or off.
pid_t startGame(const char* game, const std::string& configHome, bool powerSaving)
{
    std::string dir = configHome + "/ransomrun";
    mkdir(configHome.c_str(), 0755);
    mkdir(dir.c_str(), 0755);
    FILE* settings = fopen((dir + "/settings.cfg").c_str(), "w");
    if (settings) {
        fprintf(settings, "power_saving = %d\n", powerSaving);
        fclose(settings);
    }
    pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        execl(game, game, "--mute", (char*)nullptr);
        _exit(127);
    }
    return pid;
}

// The menu on screen and still: two grabs 200 ms apart alike and not black.
bool waitForMenu(Display* display)
{
    for (int i = 0; i < 150; i++) {
        sleepMs(200);
        std::vector<char> a = grab(display);
        sleepMs(200);
        std::vector<char> b = grab(display);
        bool blank = std::all_of(a.begin(), a.end(), [](char c) { return c == 0; });
        if (!blank && a == b)
            return true;
    }
    return false;
}

// Ms from each press to the first changed screen; negative when none came.
std::vector<double> measure(Display* display, int presses)
{
    KeyCode down = XKeysymToKeycode(display, XK_Down);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> pause(150, 300);
    std::vector<double> delays;
    for (int i = 0; i < presses; i++) {
        std::vector<char> before = grab(display);
        double start = nowMs();
        XTestFakeKeyEvent(display, down, True, CurrentTime);
        XFlush(display);
        double seen = -1;
        bool released = false;
        while (nowMs() - start < 500) {
            sleepMs(2);
            if (!released && nowMs() - start > 60) {
                XTestFakeKeyEvent(display, down, False, CurrentTime);
                XFlush(display);
                released = true;
            }
            if (seen < 0 && grab(display) != before)
                seen = nowMs() - start;
            if (seen >= 0 && released)
                break;
        }
        if (!released) {
            XTestFakeKeyEvent(display, down, False, CurrentTime);
            XFlush(display);
        }
        delays.push_back(seen);
        sleepMs(pause(random));  // presses fall anywhere between two steps
    }
    return delays;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    size_t index = size_t(p * (values.size() - 1) + 0.5);
    return values[index];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: bench_latency GAME [presses]\n");
        return 2;
    }
    int presses = argc > 2 ? atoi(argv[2]) : 40;
    Display* display = XOpenDisplay(nullptr);
    int event, error, major, minor;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        fprintf(stderr, "bench_latency: no display with XTest\n");
        return 1;
    }
    char configHome[] = "/tmp/ransom-latency.XXXXXX";
    if (!mkdtemp(configHome))
        return 1;
    int status = 0;
    for (int saving = 0; saving < 2; saving++) {
        pid_t game = startGame(argv[1], configHome, saving);
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, 400, 300);
        XFlush(display);
        if (!waitForMenu(display)) {
            fprintf(stderr, "bench_latency: the menu did not come up\n");
            status = 1;
        } else {
            std::vector<double> delays = measure(display, presses), seen;
            for (double d : delays)
                if (d >= 0)
                    seen.push_back(d);
            char what[80];
            snprintf(what, sizeof what, "key to screen, menu, %s",
                     saving ? "power saving" : "spinning");
            if (seen.empty())
                printf("%-34s no change seen\n", what);
            else
                printf("%-34s median %5.1f ms  p95 %5.1f ms  best %5.1f ms  (%zu of %d seen)\n",
                       what, median(seen), percentile(seen, 0.95), percentile(seen, 0), seen.size(),
                       presses);
        }
        kill(game, SIGTERM);
        waitpid(game, nullptr, 0);
    }
    std::string dir = std::string(configHome) + "/ransomrun";
    unlink((dir + "/settings.cfg").c_str());
    unlink((dir + "/settings.cfg.new").c_str());
    rmdir(dir.c_str());
    rmdir(configHome);
    XCloseDisplay(display);
    return status;
}
