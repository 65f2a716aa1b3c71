// Benchmarks in the real 800x600 window (run under X, in the game directory).
//   bench_window frames        one drawn frame of the densest level view and
//                              of the main menu, each beside the same frame
//                              of the game's recorded and replayed by bare
//                              Allegro calls (bench_record.h)
//   bench_window loop [runs]   logic steps and drawn frames per second over
//                              20 seconds of the real main loop in level 1
//   bench_window cpu [seconds] CPU time per second of real time of the real
//                              main loop in the menu and in level 1, spinning
//                              and with power saving
//   bench_window startup       ms from before Allegro start-up to the return
//                              of the first menu frame (one run per process)
//   bench_window startup-bare  the same start-up done by bare Allegro calls
//   bench_window baseline DATA_DIR
//                              without a window: checks that the bare side
//                              of the frames replays the game's own frames
//   bench_window present full|2 [cpu seconds]
//                              the level frame in full screen at the display's
//                              size or in the window at scale 2, beside bare
//                              Allegro drawing the same page and stretching it
//                              onto the same area; then, with power saving,
//                              the CPU time per second of level 1 there: from
//                              its start (the countdown included), and of the
//                              race after the countdown
#include <allegro.h>

#include <cstdlib>
#include <ctime>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "shell/GameWindow.h"
#include "shell/SavedChoices.h"
#include "shell/QuitSignals.h"
#include "shell/Present.h"
#include "bench.h"
#include "bench_record.h"
#include "shell/Loop.h"
#include "shell/MainMenu.h"
#include "shell/RaceScreen.h"
#include "shell/Screens.h"
#include "shell/main.h"
#include "world/Levels.h"
#include "helpers/standards.h"
#include "StepRunner.h"

namespace {

const int RUNS = 9;
const int FRAMES_PER_RUN = 200;

// The bare side of a frame: the game's own frame of the screen measured,
// recorded call by call (bench_record.h) and replayed onto bare pages by
// plain Allegro calls, then shown as the game's present step shows a page.
FrameRecord bareFrame;
BITMAP* barePage[2];
int bareCurrent = 0;

void makeBarePages()
{
    if (!barePage[0]) {
        barePage[0] = create_bitmap(PAGE_W, PAGE_H);
        barePage[1] = create_bitmap(PAGE_W, PAGE_H);
    }
}

// Records the next frame the game draws with drawFrame, the page it goes to
// left as drawn; warns when a replay would not give the same page.
void recordFrame(void (*drawFrame)())
{
    BITMAP* drawn = backgr;
    bareFrame.record(drawn, data, drawFrame);
    makeBarePages();
    clear_to_color(barePage[0], makecol(255, 0, 255));
    bareFrame.replay(barePage[0]);
    long wrong = differingPixels(drawn, barePage[0]);
    if (wrong)
        fprintf(stderr, "bench_window: the bare frame differs from the game's in %ld pixels\n",
                wrong);
}

void drawBare()
{
    BITMAP* target = barePage[bareCurrent];
    bareFrame.replay(target);
    // The same scaled copy that the game's present step makes, by Allegro's
    // own stretch (a plain copy at 800 by 600).
    PresentArea area = presentArea(SCREEN_W, SCREEN_H);
    if (area.w == PAGE_W && area.h == PAGE_H)
        blit(target, screen, 0, 0, area.x, area.y, PAGE_W, PAGE_H);
    else
        stretch_blit(target, screen, 0, 0, PAGE_W, PAGE_H, area.x, area.y, area.w, area.h);
    bareCurrent = 1 - bareCurrent;
}

// Median ms per frame of the game's drawing and of the bare list, in turns.
// The same frame over and over: the game's present step sends every row all
// the same, as the bare side does (and the bare side draws on the screen too).
void timeFrames(const char* what, void (*game)())
{
    presentEveryRow(true);
    recordFrame(game);
    std::vector<double> gameRuns, bareRuns;
    for (int run = 0; run < RUNS; run++) {
        double start = nowMs();
        for (int i = 0; i < FRAMES_PER_RUN; i++)
            game();
        gameRuns.push_back((nowMs() - start) / FRAMES_PER_RUN);
        start = nowMs();
        for (int i = 0; i < FRAMES_PER_RUN; i++)
            drawBare();
        bareRuns.push_back((nowMs() - start) / FRAMES_PER_RUN);
    }
    printRatio(what, gameRuns, bareRuns);
    presentEveryRow(false);
    screenChanged();  // the screen shows the bare side's last frame
}

// The densest view of the game's levels, set up as in play; its name in what.
void densestLevelView(char* what, size_t size)
{
    int bestLevel = 1, bestX = 0;
    SceneCount best;
    for (int level = 1; level <= LEVEL_COUNT; level++) {
        startLevel(level);
        SceneCount count;
        int x = densestView(curMap, &count);
        printf("level %d densest view at x %5d: %3d clouds, %2d items\n", level, x, count.clouds,
               count.items);
        if (count.total() > best.total()) {
            best = count;
            bestLevel = level;
            bestX = x;
        }
    }
    // The pirate and the leprechaun in view, the countdown over, as in play.
    startLevel(bestLevel);
    countdown = 0;
    sx = float(bestX);
    sy = 0;
    testActor.setPos(makeVector2(bestX + 200, 400, -1));
    lep.create(bestX + 450, 70, LEP_WIDTH, LEP_HEIGHT);
    snprintf(what, size, "frame, level %d at x %d", bestLevel, bestX);
}

int frames()
{
    char what[80];
    densestLevelView(what, sizeof what);
    timeFrames(what, graphicsLoop);

    gameState = STATE_MENU;
    timeFrames("frame, main menu", menuGraphics);
    return 0;
}

int loopEnd = 0;

// Ends the loop benchmark's run 20 seconds of msec after its start.
void endLoopAfter20Seconds()
{
    if (msec >= loopEnd)
        requestQuit();
}

int loop(int runs)
{
    std::vector<double> steps, drawn;
    for (int run = 0; run < runs; run++) {
        startLevel(1);
        key[KEY_RIGHT] = 1;
        key[KEY_UP] = 1;
        logicSteps = 0;
        drawnFrames = 0;
        int start = msec;
        double wallStart = nowMs();
        loopEnd = start + 2000;
        mainLoop(nextLogicDeadline(), endLoopAfter20Seconds);
        gameState = STATE_RACE;
        double seconds = (msec - start) / 100.0;
        steps.push_back(logicSteps / seconds);
        drawn.push_back(drawnFrames / seconds);
        printf("  run %d: %.1f s of msec in %.1f s, %ld steps, %ld frames\n", run,
                seconds, (nowMs() - wallStart) / 1000, logicSteps.load(), drawnFrames.load());
    }
    printf("%-34s %9.2f per second\n", "main loop, logic steps", median(steps));
    printf("%-34s %9.2f per second\n", "main loop, drawn frames", median(drawn));
    return 0;
}

double cpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

int cpuEnd = 0;

void endCpuRun()
{
    if (msec >= cpuEnd)
        requestQuit();
}

// Share of one core the whole process (every thread) takes while the loop
// runs for the given seconds of msec.
double cpuShare(int seconds)
{
    cpuEnd = msec + seconds * 100;
    double cpuStart = cpuSeconds();
    double wallStart = nowMs();
    mainLoop(nextLogicDeadline(), endCpuRun);
    return (cpuSeconds() - cpuStart) / ((nowMs() - wallStart) / 1000);
}

int cpu(int seconds)
{
    const char* places[2] = {"menu", "level 1"};
    for (int place = 0; place < 2; place++) {
        double share[2];
        for (int saving = 0; saving < 2; saving++) {
            if (place == 0) {
                gameState = STATE_MENU;
            } else {
                startLevel(1);
                key[KEY_RIGHT] = 1;
            }
            powerSaving = saving;
            share[saving] = cpuShare(seconds);
        }
        key[KEY_RIGHT] = 0;
        char what[80];
        snprintf(what, sizeof what, "CPU, %s", places[place]);
        printf("%-34s %8.1f %% of a core with power saving, %5.1f %% spinning\n", what,
               100 * share[1], 100 * share[0]);
    }
    powerSaving = false;
    return 0;
}

void endCountdown()
{
    if (countdown == 0)
        requestQuit();
}

// The level frame on a scaled screen: full screen at the display's own size
// or the window at scale 2; then level 1's CPU time there with power saving.
int present(const char* mode, int cpuSeconds)
{
    bool full = !strcmp(mode, "full");
    if (full ? !switchScreenMode(true) : !setWindowScale(atoi(mode)))
        return 1;
    char what[120], scene[80];
    densestLevelView(scene, sizeof scene);
    PresentArea area = presentArea(SCREEN_W, SCREEN_H);
    snprintf(what, sizeof what, "%s, %s %dx%d (page at %dx%d)", scene,
             full ? "full screen" : "window", SCREEN_W, SCREEN_H, area.w, area.h);
    timeFrames(what, graphicsLoop);
    if (cpuSeconds <= 0)
        return 0;
    startLevel(1);
    key[KEY_RIGHT] = 1;
    powerSaving = true;
    double share = cpuShare(cpuSeconds);
    // The same once the countdown is over: the race itself, where the
    // scene scrolls and most of the frame changes from step to step.
    startLevel(1);
    mainLoop(nextLogicDeadline(), endCountdown);
    gameState = STATE_RACE;
    double racing = cpuShare(cpuSeconds);
    powerSaving = false;
    key[KEY_RIGHT] = 0;
    printf("%-34s %8.1f %% of a core with power saving (%s %dx%d)\n", "CPU, level 1 scaled",
           100 * share, full ? "full screen" : "window", SCREEN_W, SCREEN_H);
    printf("%-34s %8.1f %% of a core with power saving (%s %dx%d)\n", "CPU, level 1 scaled, racing",
           100 * racing, full ? "full screen" : "window", SCREEN_W, SCREEN_H);
    return 0;
}

volatile int bareTicks = 0;
void bareTick()
{
    bareTicks++;
}
END_OF_FUNCTION(bareTick)

// Allegro up, the window, sound, the timer, two pages, the datafile, one menu
// frame: what the game's start-up does, without its log and checks.
int startupBare()
{
    double start = nowMs();
    allegro_init();
    install_keyboard();
    install_timer();
    install_mouse();
    set_color_depth(32);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, PAGE_W, PAGE_H, 0, 0) < 0)
        return 1;
    install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr);
    set_volume(200, 130);
    install_int_ex(bareTick, BPS_TO_TIMER(100));
    barePage[0] = create_bitmap(PAGE_W, PAGE_H);
    barePage[1] = create_bitmap(PAGE_W, PAGE_H);
    clear_to_color(barePage[0], 0);
    clear_to_color(barePage[1], 0);
    data = load_datafile("data.dat");
    if (!data)
        return 1;
    // The menu frame to show is the game's own, recorded off the clock.
    double recordStart = nowMs();
    initPhrases();
    page[0] = page[1] = barePage[1];  // so the timed replay's page is cold
    backgr = page[curPage = 0];
    bareFrame.record(backgr, data, menuGraphics);
    start += nowMs() - recordStart;
    drawBare();
    printf("%.3f\n", nowMs() - start);
    return 0;
}

int startupGame()
{
    double start = nowMs();
    programStartup();
    initPhrases();
    menuGraphics();
    printf("%.3f\n", nowMs() - start);
    quit();
    return 0;
}

// The check of the bare side (no window needed): each screen's recorded
// frame is not empty and replays to the game's page pixel for pixel, and a
// change to what the game draws changes the replay with it.
struct CheckedFrame {
    BITMAP* replayed = nullptr;
    bool ok = false;
};

CheckedFrame checkFrame(const char* what, void (*drawFrame)())
{
    CheckedFrame frame;
    BITMAP* drawn = backgr;
    bareFrame.record(drawn, data, drawFrame);
    frame.replayed = create_bitmap(PAGE_W, PAGE_H);
    clear_to_color(frame.replayed, makecol(255, 0, 255));
    bareFrame.replay(frame.replayed);
    long wrong = differingPixels(drawn, frame.replayed);
    frame.ok = bareFrame.retCallCount() > 0 && wrong == 0;
    printf("%-40s %4zu calls, %ld pixels differ from the game's page\n", what,
           bareFrame.retCallCount(), wrong);
    return frame;
}

bool changedWith(const CheckedFrame& before, const CheckedFrame& after)
{
    long changed = differingPixels(before.replayed, after.replayed);
    printf("%-40s %ld pixels of the replay changed\n", "  after the change:", changed);
    return changed > 0;
}

int checkBaseline(const char* dataDir)
{
    setLogPath(nullptr);
    if (chdir(dataDir) != 0 || !runnerStartup("data.dat")) {
        fprintf(stderr, "bench_window: no game data in %s\n", dataDir);
        return 1;
    }
    gameState = STATE_MENU;
    CheckedFrame menu = checkFrame("main menu, Play highlighted", menuGraphics);
    selected = 2;
    switchLanguage();
    CheckedFrame menuChanged = checkFrame("main menu, French, Quit highlighted", menuGraphics);
    bool ok = menu.ok && menuChanged.ok && changedWith(menu, menuChanged);

    char what[80];
    densestLevelView(what, sizeof what);
    CheckedFrame level = checkFrame(what, graphicsLoop);
    sx += 45;
    countdown = 100;
    CheckedFrame levelChanged = checkFrame("the same, 45 pixels on, in the countdown", graphicsLoop);
    ok = ok && level.ok && levelChanged.ok && changedWith(level, levelChanged);
    printf(ok ? "the bare frames follow the game's drawing\n"
              : "the bare frames do not follow the game's drawing\n");
    for (const CheckedFrame* frame : {&menu, &menuChanged, &level, &levelChanged})
        destroy_bitmap(frame->replayed);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "frames";
    if (!strcmp(mode, "baseline") && argc > 2)
        return checkBaseline(argv[2]);
    if (!strcmp(mode, "startup"))
        return startupGame();
    if (!strcmp(mode, "startup-bare"))
        return startupBare();
    programStartup();
    initPhrases();
    if (!strcmp(mode, "frames"))
        return frames();
    if (!strcmp(mode, "cpu"))
        return cpu(argc > 2 ? atoi(argv[2]) : 10);
    if (!strcmp(mode, "present") && argc > 2)
        return present(argv[2], argc > 3 ? atoi(argv[3]) : 0);
    if (!strcmp(mode, "loop"))
        return loop(argc > 2 ? atoi(argv[2]) : 3);
    fprintf(stderr, "unknown mode %s\n", mode);
    return 2;
}
END_OF_MAIN()
