// Benchmarks in the real 800x600 window (run under X, in the game directory).
//   bench_window frames        one drawn frame of the densest level view and
//                              of the main menu, each beside the same drawing
//                              done by bare Allegro calls
//   bench_window loop [runs]   logic steps and drawn frames per second over
//                              20 seconds of the real main loop in level 1
//   bench_window cpu [seconds] CPU time per second of real time of the real
//                              main loop in the menu and in level 1, spinning
//                              and with power saving
//   bench_window startup       ms from before Allegro start-up to the return
//                              of the first menu frame (one run per process)
//   bench_window startup-bare  the same start-up done by bare Allegro calls
//   bench_window present full|2 [cpu seconds]
//                              the level frame in full screen at the display's
//                              size or in the window at scale 2, beside bare
//                              Allegro drawing the same page and stretching it
//                              onto the same area; then, with power saving,
//                              the CPU time per second of level 1 there
#include <allegro.h>

#include <cstdlib>
#include <ctime>
#include <cstring>
#include <vector>

#include "shell/Desktop.h"
#include "shell/Present.h"
#include "bench.h"
#include "shell/main.h"

namespace {

const int RUNS = 9;
const int FRAMES_PER_RUN = 200;

// One drawing call of the bare frame, in the game's order.
struct Op {
    enum Kind { CIRCLE, SPRITE, TEXT } kind;
    int x, y, r, colour;
    BITMAP* sprite;
    FONT* font;
    const char* text;
};

std::vector<Op> bareScene;
BITMAP* barePage[2];
int bareCurrent = 0;

void addCircle(int x, int y, int r, int colour)
{
    bareScene.push_back({Op::CIRCLE, x, y, r, colour, nullptr, nullptr, nullptr});
}

void addSprite(BITMAP* sprite, int x, int y)
{
    if (sprite)
        bareScene.push_back({Op::SPRITE, x, y, 0, 0, sprite, nullptr, nullptr});
}

void addText(FONT* font, int x, int y, int colour, const char* text)
{
    bareScene.push_back({Op::TEXT, x, y, 0, colour, nullptr, font, text});
}

// The level view as a list of calls: the discs of every cloud worked out once
// (the game reseeds and draws them anew each frame), the characters, the
// items on screen and the heads-up line.
char hudLine[200];

void recordLevelScene(int camX)
{
    bareScene.clear();
    addCircle(800 - camX / 14, 600, 250, makecol(250, 250, 30));
    CAnim& lepAnim = lep.retAnim();
    addSprite(lepAnim.return_current_frame(), int(lep.retX()) - camX - lep.retWidth() / 2,
              int(lep.retY()) - lep.retHeight() / 2);
    addSprite(testActor.retAnim().return_current_frame(),
              int(testActor.retPos().retXAsPos()) - testActor.retWidth() / 2 - camX,
              int(testActor.retPos().retYAsPos()) - testActor.retHeight() / 2);
    addText(dataFont(FNT_SMALL), 550, 17, makecol(0, 0, 0), phrases[PHRASE_SPEED_LABEL]);
    addSprite(dataBitmap(BMP_BAR), 650, 17);
    addText(dataFont(FNT_SMALL), 550, 47, makecol(0, 0, 0), phrases[PHRASE_JUMP_LABEL]);
    addSprite(dataBitmap(BMP_BAR), 650, 47);
    int firstColumn = camX / Map::CELL;
    for (int column = firstColumn;
         column < firstColumn + Map::VISIBLE_COLUMNS && column < Map::COLUMNS; column++)
        for (int row = 0; row < Map::ROWS; row++) {
            Tile* tile = curMap.retTile(column, row);
            if (tile->retShape() != SHAPE_CLOUD)
                continue;
            srand(tile->retSeed());
            for (int disc = 0; disc < tile->retLife(); disc++) {
                int dx = rand() % 30, dy = rand() % 30, r = rand() % 5 + 20;
                int grey = rand() % 20 + 230;
                addCircle(30 * column - camX + dx, 30 * row + dy, r, makecol(grey, grey, grey));
            }
        }
    for (int i = 0; i < curMap.retPowerupCount(); i++) {
        Powerup* item = curMap.retPowerup(i);
        int x = item->retX() - camX;
        if (item->retActive() && x + item->retAnim().ret_first_w() > 0 && x < Map::VIEW_WIDTH)
            addSprite(item->retAnim().return_current_frame(), x, item->retY());
    }
    snprintf(hudLine, sizeof hudLine, "%s %d / %d %s", phrases[PHRASE_RANSOM],
             (curLevel - 1) * ransomPerLevel, nLevels * ransomPerLevel, phrases[PHRASE_DOUBLOONS]);
    addText(dataFont(FNT_SMALL), 10, 10, makecol(100, 100, 100), hudLine);
    addText(dataFont(FNT_SMALL), 11, 11, makecol(200, 125, 0), hudLine);
}

void drawBare(bool clearFirst, BITMAP* background)
{
    BITMAP* target = barePage[bareCurrent];
    if (clearFirst)
        clear_to_color(target, makecol(200, 200, 250));
    else
        blit(background, target, 0, 0, 0, 0, 800, 600);
    for (const Op& op : bareScene) {
        if (op.kind == Op::CIRCLE)
            circlefill(target, op.x, op.y, op.r, op.colour);
        else if (op.kind == Op::SPRITE)
            draw_sprite(target, op.sprite, op.x, op.y);
        else
            textout_ex(target, op.font, op.text, op.x, op.y, op.colour, -1);
    }
    // The same scaled copy that the game's present step makes, by Allegro's
    // own stretch (a plain copy at 800 by 600).
    PresentArea area = presentArea(SCREEN_W, SCREEN_H);
    if (area.w == 800 && area.h == 600)
        blit(target, screen, 0, 0, area.x, area.y, 800, 600);
    else
        stretch_blit(target, screen, 0, 0, 800, 600, area.x, area.y, area.w, area.h);
    bareCurrent = 1 - bareCurrent;
}

// The menu as a list of calls: the three entries, the highlight, three lines.
void recordMenu()
{
    bareScene.clear();
    const int entries[3] = {0, 2, 1};
    for (int i = 0; i < 3; i++) {
        FONT* f = dataFont(FNT_HEADLINE);
        addText(f, 400 - text_length(f, phrases[entries[i]]) / 2, 390 + 70 * i, makecol(0, 0, 0),
                phrases[entries[i]]);
    }
    FONT* f = dataFont(FNT_HEADLINE);
    addText(f, 401 - text_length(f, phrases[PHRASE_PLAY]) / 2, 391, makecol(200, 0, 0), phrases[PHRASE_PLAY]);
    addText(dataFont(FNT_SMALL), 30, 560, makecol(200, 0, 0), phrases[PHRASE_HELP]);
    addText(dataFont(FNT_SMALL), 650, 540, makecol(0, 0, 0), phrases[PHRASE_CREDIT_EVENT]);
    addText(dataFont(FNT_SMALL), 650, 560, makecol(0, 0, 0), phrases[PHRASE_CREDIT_AUTHOR]);
}

// Median ms per frame of the game's drawing and of the bare list, in turns.
void timeFrames(const char* what, void (*game)(), bool clearFirst, BITMAP* background)
{
    std::vector<double> gameRuns, bareRuns;
    for (int run = 0; run < RUNS; run++) {
        double start = nowMs();
        for (int i = 0; i < FRAMES_PER_RUN; i++)
            game();
        gameRuns.push_back((nowMs() - start) / FRAMES_PER_RUN);
        start = nowMs();
        for (int i = 0; i < FRAMES_PER_RUN; i++)
            drawBare(clearFirst, background);
        bareRuns.push_back((nowMs() - start) / FRAMES_PER_RUN);
    }
    printRatio(what, gameRuns, bareRuns);
}

void startLevel(int level)
{
    curLevel = level;
    gameStart();
    gameState = STATE_RACE;
}

// The densest view of the four levels, set up as in play; its name in what.
void densestLevelView(char* what, size_t size)
{
    int bestLevel = 1, bestX = 0;
    SceneCount best;
    for (int level = 1; level <= 4; level++) {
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
    recordLevelScene(bestX);
    if (!barePage[0]) {
        barePage[0] = create_bitmap(800, 600);
        barePage[1] = create_bitmap(800, 600);
    }
    snprintf(what, size, "frame, level %d at x %d", bestLevel, bestX);
}

int frames()
{
    char what[80];
    densestLevelView(what, sizeof what);
    timeFrames(what, graphicsLoop, true, nullptr);

    gameState = STATE_MENU;
    recordMenu();
    timeFrames("frame, main menu", menuGraphics, false, dataBitmap(BMP_MENU));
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
    timeFrames(what, graphicsLoop, true, nullptr);
    if (cpuSeconds <= 0)
        return 0;
    startLevel(1);
    key[KEY_RIGHT] = 1;
    powerSaving = true;
    double share = cpuShare(cpuSeconds);
    powerSaving = false;
    key[KEY_RIGHT] = 0;
    printf("%-34s %8.1f %% of a core with power saving (%s %dx%d)\n", "CPU, level 1 scaled",
           100 * share, full ? "full screen" : "window", SCREEN_W, SCREEN_H);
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
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 800, 600, 0, 0) < 0)
        return 1;
    install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr);
    set_volume(200, 130);
    install_int_ex(bareTick, BPS_TO_TIMER(100));
    barePage[0] = create_bitmap(800, 600);
    barePage[1] = create_bitmap(800, 600);
    clear_to_color(barePage[0], 0);
    clear_to_color(barePage[1], 0);
    data = load_datafile("data.dat");
    if (!data)
        return 1;
    initPhrases();
    recordMenu();
    drawBare(false, dataBitmap(BMP_MENU));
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

} // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "frames";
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
