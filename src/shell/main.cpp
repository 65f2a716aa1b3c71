#include "shell/main.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/DatafileCheck.h"
#include "shell/Frame.h"
#include "shell/Shutdown.h"
#include "shell/GameWindow.h"
#include "shell/QuitSignals.h"
#include "shell/SavedChoices.h"
#include "shell/Volumes.h"
#include "shell/GameSpeed.h"
#include "input/Controller.h"
#include "input/KeySym.h"
#include "shell/Loop.h"
#include "files/InstrumentSetCheck.h"
#include "shell/OptionsScreen.h"
#include "shell/Present.h"
#include "shell/RaceView.h"
#include "shell/LevelChoice.h"
#include "shell/RaceGhost.h"
#include "shell/RaceRecords.h"
#include "shell/Screens.h"
#include "shell/RetryKey.h"
#include "shell/Snapshot.h"
#include "files/TuneCheck.h"
#include "helpers/standards.h"
#include "world/Palette.h"

int gameState = STATE_MENU;

int selected = 0;

// ---------------------------------------------------------------------------
// Datafile objects

static int expectedType(int index)
{
    return DATA_OBJECT_TYPES[index];
}

static const char* typeName(int type)
{
    switch (type) {
    case DAT_SAMPLE: return "a sample";
    case DAT_FONT: return "a font";
    case DAT_MIDI: return "a MIDI tune";
    default: return "a bitmap";
    }
}

const char* mainDatafileProblem(const DATAFILE* datafile, const char* refusal)
{
    static char problem[120];
    if (!datafile) {
        std::snprintf(problem, sizeof problem, "Error loading data.dat: %s", refusal);
        return problem;
    }
    int count = 0;
    while (count < DATA_OBJECTS && datafile[count].type != DAT_END)
        count++;
    if (count < DATA_OBJECTS) {
        std::snprintf(problem, sizeof problem,
                      "Error loading data.dat: the game needs %d objects, the file holds %d",
                      int(DATA_OBJECTS), count);
        return problem;
    }
    for (int i = 0; i < DATA_OBJECTS; i++) {
        if (datafile[i].type != expectedType(i)) {
            std::snprintf(problem, sizeof problem,
                          "Error loading data.dat: object %d is not %s", i,
                          typeName(expectedType(i)));
            return problem;
        }
    }
    return "";
}

// ---------------------------------------------------------------------------
// Start-up and shutdown

// A failed start-up leaves its line in the log and on stderr, and the process
// ends with a failure status.
// Where Allegro failed, its own words (reason) say why, on stderr only.

// Allegro falls back to its console driver when no X display can be reached;
// that driver cannot open a window, and its timer crashes on these machines.
static bool windowingSystemPresent()
{
    return system_driver && system_driver->id == SYSTEM_XWINDOWS;
}

// The software MIDI player that our instrument set brings needs digital
// voices: on a machine without a sound card it refuses to start, and with it
// the whole sound system. The game then runs silent rather than not at all.
static bool installSound()
{
    // The synthesiser's search for its instruments opens the datafiles it
    // finds: a FIFO would hold the game there, a damaged one crash it.
    const char* search = patchSearchProblem();
    if (*search)
        std::fprintf(stderr, "ransomrun: the music is not played: %s\n", search);
    else if (install_sound(DIGI_AUTODETECT, MIDI_AUTODETECT, nullptr) == 0)
        return true;
    return install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0;
}

void allegroStartup()
{
    toLog("Allegro startup\n");
    initAllegroKeepingQuitSignals();
    bool windowed = windowingSystemPresent();
    if (windowed) {
        install_keyboard();
        installInput();
        xRepeatsAsPresses();
        install_timer();
        install_mouse();
    }
    set_color_depth(32);
    toLog("Initializing graphics");
    if (!windowed || openGameWindow() < 0)
        startupFailure("Error setting graphics mode\n", allegro_error);
    toLog("Graphics mode set\n");
    toLog("Initializing sound");
    if (!installSound())
        startupFailure("Error setting sound\n", allegro_error);
    toLog("Sound set up\n");
    std::srand(0);
    applyVolumes();
    toLog("Setting up timers\n");
    startClock();
}

static void loadMainDatafile(const char* path)
{
    data = loadDatafileChecked(path);
    const char* problem = mainDatafileProblem(data, datafileRefusal());
    if (*problem)
        startupFailure(problem);
}

void programStartup()
{
    toLog("Program startup");
    allegroStartup();
    toLog("Crating video bitmaps");
    if (!createPages())
        startupFailure("Error allocating video memory");
    clearPages();
    toLog("Video pages created\n");
    loadMainDatafile("data.dat");
    resetTimers();
}

bool headlessStartup(const char* datafilePath)
{
    if (!system_driver && install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return false;
    set_color_depth(32);
    videoPages = false;
    for (BITMAP*& memoryPage : page)
        if (!memoryPage)
            memoryPage = create_bitmap(PAGE_W, PAGE_H);
    if (!page[0] || !page[1])
        return false;
    clearPages();
    data = loadDatafileChecked(datafilePath);
    if (*mainDatafileProblem(data))
        return false;
    initPhrases();
    resetTimers();
    return true;
}


// ---------------------------------------------------------------------------
// The main loop

// The screen as the keys and pads see it: which one is open, where the
// pad's south button jumps or goes on, whether a level is under way.
static InputScreen inputScreen()
{
    bool options = optionsScreenOpen();
    bool levelDecided = (gameState == STATE_WON || gameState == STATE_LOST) && !ingameMenu;
    InputScreen screen;
    screen.screen = gameState * 4 + ingameMenu * 2 + options;
    screen.racing = (gameState == STATE_RACE || gameState == STATE_LEP_FINISHED) && !ingameMenu && !options;
    screen.atAPrompt = !options && (gameState == STATE_STORY || gameState == STATE_VICTORY || levelDecided);
    screen.levelUnderWay = levelUnderWay();
    return screen;
}

void inputStep()
{
    // A pad pulled out during a level pauses it, as losing the focus does.
    if (controllerStep(inputScreen()).padPulledOutInLevel)
        paused = true;
}

std::atomic<long> logicSteps{0};
std::atomic<long> drawnFrames{0};

// A close request or a signal ends the game at the top of a pass, as Quit does.
static bool gameOver()
{
    if (takeQuitRequest())
        gameState = STATE_QUIT;
    return gameState == STATE_QUIT;
}

// Passes until the game quits. Tools that watch a game step by step (races,
// benchmarks) pass afterStep. With power saving the loop sleeps until the
// next step and draws one frame after each step: every frame between two
// steps shows the same scene, and reseeds the generator the same way.
void mainLoop(int next, void (*afterStep)())
{
    const PassParts parts = gamePassParts();
    bool drawnSinceStep = false;
    while (!gameOver()) {
        calcFps();
        bool draw = fps > 30.0f && !(powerSaving && drawnSinceStep);
        bool stepped = runPass(parts, draw, next);
        if (draw)
            drawnSinceStep = true;
        if (!stepped) {
            if (powerSaving)
                restUntilDue(next);
            continue;
        }
        drawnSinceStep = false;
        logicSteps++;
        if (afterStep)
            afterStep();
        next = nextLogicDeadline();
    }
}

// The desktop's keys and the focus: a lost focus pauses a level, as P would,
// and it stays paused until the player presses P.
static void desktopPass()
{
    desktopStep();
    if (focusLostThisStep() && levelUnderWay() && !paused)
        paused = true;
}

// Counted as soon as it is drawn, before the pass's logic step, as a
// watching clock expects.
static void drawCountedFrame()
{
    drawFrame();
    drawnFrames++;
}

PassParts gamePassParts()
{
    return {drawCountedFrame, readWindowEvents, inputStep, desktopPass, logicStep};
}

int gameMain()
{
    programStartup();
    int next = nextLogicDeadline();
    initPhrases();
    applyStartChoices();
    mainLoop(next);
    quit();
    return 0;
}
