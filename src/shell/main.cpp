#include "shell/main.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "files/DatafileCheck.h"
#include "shell/GameWindow.h"
#include "shell/SavedChoices.h"
#include "shell/QuitSignals.h"
#include "shell/Volumes.h"
#include "shell/GameSpeed.h"
#include "shell/Input.h"
#include "shell/KeySym.h"
#include "files/InstrumentSetCheck.h"
#include "files/LevelPicture.h"
#include "shell/OptionsScreen.h"
#include "shell/Present.h"
#include "shell/RaceView.h"
#include "shell/LevelChoice.h"
#include "shell/RaceGhost.h"
#include "shell/RaceRecords.h"
#include "shell/RetryKey.h"
#include "shell/Snapshot.h"
#include "files/TuneCheck.h"
#include "movement/WorldStep.h"
#include "helpers/standards.h"
#include "world/Palette.h"

std::atomic<int> msec{0};
int secHistory[50];
int secHistoryDepth = 0;
float fps = 0;
BITMAP* page[2] = {nullptr, nullptr};
int curPage = 0;
BITMAP* backgr = nullptr;
int gameState = STATE_MENU;

int curLevel = 1;
int nLevels = 4;
int countdown = 0;
bool paused = false;
bool ingameMenu = false;
int storyFrame = 0;
int selected = 0;
float sx = 0.0f;
float sy = 0.0f;
float scrollSpeed = Camera::NORMAL_SPEED;

// True when both pages live in video memory and are shown by flipping; false
// when the driver has no second video page and finished frames are copied.
static bool videoPages = true;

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

void goSec()
{
    msec++;
}
END_OF_FUNCTION(goSec)

// A failed start-up leaves its line in the log and on stderr, and the process
// ends with a failure status.
// Where Allegro failed, its own words (reason) say why, on stderr only.
[[noreturn]] static void startupFailure(const char* line, const char* reason = "")
{
    toLog(line);
    std::fprintf(stderr, "ransomrun: %.*s", int(std::strcspn(line, "\n")), line);
    std::fprintf(stderr, *reason ? " (%s)\n" : "\n", reason);
    quit();
    std::exit(EXIT_FAILURE);
}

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
    LOCK_VARIABLE(msec);
    LOCK_FUNCTION(goSec);
    install_int_ex(goSec, BPS_TO_TIMER(100));
}

static void clearPages()
{
    for (BITMAP* p : page)
        rectfill(p, 0, 0, PAGE_W - 1, PAGE_H - 1, 0);
    curPage = 0;
    backgr = page[0];
}

// Two pages in video memory where the driver has them on an 800 by 600
// screen. X11's windowed driver hands out the screen once and then nothing,
// and on a larger screen it would hand out parts of the screen itself; there
// both pages are memory bitmaps and the present step shows each finished one.
static bool createPages()
{
    videoPages = false;
    if (SCREEN_W == PAGE_W && SCREEN_H == PAGE_H) {
        page[0] = create_video_bitmap(PAGE_W, PAGE_H);
        page[1] = create_video_bitmap(PAGE_W, PAGE_H);
        videoPages = page[0] && page[1];
    }
    if (!videoPages) {
        page[0] = create_bitmap(PAGE_W, PAGE_H);
        page[1] = create_bitmap(PAGE_W, PAGE_H);
    }
    return page[0] && page[1];
}

// After a change of screen mode. Memory pages outlive it: the last finished
// page is shown again at once, so the new screen never stays black. Video
// pages are gone with the old mode and are made again.
void remakePages()
{
    screenChanged();
    if (!videoPages) {
        presentPage(page[1 - curPage]);
        return;
    }
    if (!createPages())
        startupFailure("Error allocating video memory");
    clearPages();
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
            memoryPage = create_bitmap(800, 600);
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

void resetTimers()
{
    msec = 0;
    secHistoryDepth = 0;
    for (int& stamp : secHistory)
        stamp = 0;
}

void calcFps()
{
    if (secHistoryDepth < 50) {
        secHistory[secHistoryDepth++] = msec;
    } else {
        for (int i = 1; i < 50; i++)
            secHistory[i - 1] = secHistory[i];
        secHistory[49] = msec;
    }
    // Taken across the wrap of msec too.
    int span = int(unsigned(secHistory[secHistoryDepth - 1]) - unsigned(secHistory[0]));
    // One stamp gives 0/0 (not a number, so the pass skips drawing); passes
    // within one tick give infinity.
    fps = float(double(secHistoryDepth - 1) / double(span) * 100.0);
}

void quit()
{
    toLog("Quitting");
    if (data)
        unload_datafile(data);
}

// ---------------------------------------------------------------------------
// The main loop

// A step falls due 3 ticks after the last one: about 33.3 logic steps a
// second (4 or 6 ticks at a slower game speed). Missed steps are never made up. The deadline is kept in whole ticks
// (a float loses them after 46 hours of uptime) and compared by difference,
// so steps stay 3 ticks apart across the wrap of msec after 248 days.
int nextLogicDeadline()
{
    return int(unsigned(msec.load()) + ticksPerLogicStep());
}

bool logicStepDue(int deadline)
{
    return int(unsigned(msec.load()) - unsigned(deadline)) >= 0;
}

void drawFrame()
{
    if (gameState == STATE_MENU)
        menuGraphics();
    else if (gameState == STATE_STORY)
        displayStory();
    else
        graphicsLoop();
}

void logicStep()
{
    if (!optionsScreenWantsKey()) {
        snapshotStep();
        if (ghostKeyStep(actionPressedAnew(ACTION_GHOST), recordsInUse()))
            ghostSwitched();
    }
    if (optionsStep(raceState()))
        return;
    if (gameState == STATE_MENU) {
        menuLogic();
    } else if (gameState == STATE_STORY) {
        moveStory();
    } else if (gameState == STATE_VICTORY) {
        moveWin();
    } else {
        if (ingameMenu)
            ingameMenuLogic();
        if (retryKeyRequest(raceState(), actionPressedAnew(ACTION_RETRY)) == RETRY_RESTART)
            restartLevel();
        logicLoop();
    }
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

bool powerSaving = false;

// Sleeps through the whole ticks still to come in one go, then in slices
// far shorter than a tick, so the step that falls due runs within the tick it
// is due in, as with the spinning loop: each wake-up costs time of its own.
// At a slower game speed it wakes for a pass every 3 ticks all the same: the
// pass rate that decides whether frames are drawn stays as at full speed.
static void restUntilDue(int next)
{
    const int fullSpeedTicks = 3;
    int wake = int(unsigned(msec.load()) + fullSpeedTicks);
    if (int(unsigned(next) - unsigned(wake)) < 0)
        wake = next;
    int ticksLeft = int(unsigned(wake) - unsigned(msec.load()));
    if (ticksLeft > 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(10 * (ticksLeft - 1)));
    while (!logicStepDue(wake) && !quitPending())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Passes until the game quits. Tools that watch a game step by step (races,
// benchmarks) pass afterStep. With power saving the loop sleeps until the
// next step and draws one frame after each step: every frame between two
// steps shows the same scene, and reseeds the generator the same way.
void mainLoop(int next, void (*afterStep)())
{
    bool drawnSinceStep = false;
    while (!gameOver()) {
        calcFps();
        if (fps > 30.0f && !(powerSaving && drawnSinceStep)) {
            drawFrame();
            drawnFrames++;
            drawnSinceStep = true;
        }
        if (!logicStepDue(next)) {
            if (powerSaving)
                restUntilDue(next);
            continue;
        }
        readWindowEvents();
        inputStep();
        if (!optionsScreenOpen()) {
            desktopStep();
            // It stays paused until the player presses P.
            if (focusLostThisStep() && levelUnderWay() && !paused)
                paused = true;
        }
        logicStep();
        drawnSinceStep = false;
        logicSteps++;
        if (afterStep)
            afterStep();
        next = nextLogicDeadline();
    }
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

// ---------------------------------------------------------------------------
// Level flow

// Constructed in this order before the game starts, destroyed in reverse.
Actor testActor;
Map curMap;
Lep lep;

float normScrollSpeed = Camera::NORMAL_SPEED;
int fallsCaught = 0;

// The parts of the world step (stepWorld) on the game's globals.
struct RaceWorld {
    void resetForces() { testActor.resetForces(); }
    void moveLevel()
    {
        curMap.move();
        lep.move();
    }
    // Once the level is decided the pirate takes no more keys, but he, the
    // camera and the leprechaun go on moving.
    void takeKeys()
    {
        if (gameState != STATE_WON && gameState != STATE_LOST)
            getKeys();
    }
    // A fall the camera catches goes on with the pirate back in view.
    bool scroll()
    {
        scrollRight();
        return true;
    }
    void movePirate() { testActor.move(&curMap); }
    void checkFinish() { checkWinLoose(); }
};

// The world moves only once the countdown has run out and while not paused.
static void worldStep()
{
    RaceWorld race;
    stepWorld(race);
    recordsAfterWorldStep(raceState());
}

void logicLoop()
{
    if (countdown == 0 && !paused)
        worldStep();
    if (countdown > 0 && !paused) {
        countdown--;
        if (countdown == 0)
            playDataSample(SND_GO);
    }
    // No latch: the change of state ends SPACE's effect. Acts while paused
    // and under the in-game menu too.
    if (gameState == STATE_WON && actionHeld(ACTION_CONTINUE))
        nextLevel();
    else if (gameState == STATE_LOST && actionHeld(ACTION_CONTINUE))
        restartLevel();
    if (latchedPress(LATCH_LEVEL, {ACTION_PAUSE, ACTION_MENU})) {
        if (actionHeld(ACTION_PAUSE))
            paused = !paused;
        if (actionHeld(ACTION_MENU)) {
            ingameMenu = !ingameMenu;
            paused = !paused;
        }
    }
}

// Left wins over right and up over down.
void getKeys()
{
    if (actionHeld(ACTION_LEFT))
        testActor.keyLeft();
    else if (actionHeld(ACTION_RIGHT))
        testActor.keyRight();
    if (actionHeld(ACTION_UP))
        testActor.keyUp();
    else if (actionHeld(ACTION_DOWN))
        testActor.keyDown();
}

// The pirate is tested first, so reaching the line together wins the level.
void checkWinLoose()
{
    if (testActor.checkFinished(&curMap)) {
        if (gameState == STATE_RACE)
            gameState = STATE_WON;
        else if (gameState == STATE_LEP_FINISHED)
            gameState = STATE_LOST;
    }
    if (lep.checkFinished(&curMap)) {
        lep.setSpeed(0.0f);
        if (gameState == STATE_RACE)
            gameState = STATE_LEP_FINISHED;
    }
}

const char* levelPicture = nullptr;

static const char* const levelMaps[] = {"map1.bmp", "map2.bmp", "map3.bmp", "map4.bmp"};
static const float levelLepSpeeds[] = {Lep::RACE_SPEED, Lep::RACE_SPEED, Lep::RACE_SPEED,
                                       Lep::RACE_SPEED};

// A level picture read and checked at this start of its level, which the
// level is made from; null between starts.
static BITMAP* checkedPicture = nullptr;
static std::string pictureRefusal;

static bool createLevel(const char* mapFile)
{
    if (!checkedPicture)
        return curMap.create(mapFile, "anims.txt");
    bool loaded = curMap.create(checkedPicture, "anims.txt");
    destroy_bitmap(checkedPicture);
    checkedPicture = nullptr;
    return loaded;
}

void gameStart()
{
    TActorAtts atts = {PirateBody::START_ACCEL, PirateBody::START_JUMP_POWER,
                       PirateBody::START_FRICTION, PirateBody::START_MAX_SPEED};
    // A negative length: the position is (x, y) itself.
    testActor.create(makeVector2(PirateBody::START_X, PirateBody::START_Y, -1), PIRATE_WIDTH,
                     PIRATE_HEIGHT, atts, "animations/pirate.anm");
    testActor.setDatafile(data);
    lep.create(Lep::START_X, Lep::START_Y, LEP_WIDTH, LEP_HEIGHT);
    lep.setAnim("animations/lep.anm");
    curMap.init();
    lep.setSpeed(levelLepSpeeds[curLevel - 1]);
    const char* mapFile = levelPicture ? levelPicture : levelMaps[curLevel - 1];
    if (createLevel(mapFile))
        toLog("Map Loaded");
    scrollSpeed = Camera::NORMAL_SPEED;
    sx = 0.0f;
    sy = 0.0f;
    fallsCaught = 0;
    countdown = countdownLength;
    paused = false;
    ingameMenu = false;
    storyFrame = 0;
    recordsLevelStarted(mapFile, raceState());
}

// After the last level the won scene stays frozen under the victory screen.
void nextLevel()
{
    if (levelPicture) {
        restartLevel();
        return;
    }
    curLevel++;
    if (curLevel > nLevels) {
        gameState = STATE_VICTORY;
        return;
    }
    startLevel(curLevel);
}

void restartLevel()
{
    startLevel(curLevel);
}

// The level picture may have gone or changed since it was last read: it is
// read and checked again at every start, as the command line's was. A
// refused picture starts nothing: stderr says why in the command line's
// words, the game goes back to the main menu, which says it too, and the key
// that asked acts nowhere there until it is let go. Play tries again.
static bool levelPictureReady()
{
    checkedPicture = loadPlayableLevelPicture(levelPicture, Map::COLUMNS, Map::ROWS);
    if (checkedPicture)
        return true;
    pictureRefusal = levelPictureRefusal();
    std::fprintf(stderr, "ransomrun: cannot read the level picture '%s': %s\n", levelPicture,
                 pictureRefusal.c_str());
    gameState = STATE_MENU;
    setAllLatches();
    return false;
}

bool startLevel(int level, int state)
{
    if (levelPicture && !levelPictureReady())
        return false;
    pictureRefusal.clear();
    curLevel = level;
    gameStart();
    gameState = state;
    return true;
}

const std::string& levelRefusal()
{
    return pictureRefusal;
}

bool levelUnderWay()
{
    return gameState >= STATE_RACE && gameState <= STATE_LOST;
}

RaceState raceState()
{
    RaceState race;
    race.gameState = gameState;
    race.levelUnderWay = levelUnderWay();
    race.ingameMenu = ingameMenu;
    race.paused = paused;
    race.countdown = countdown;
    race.runSteps = runSteps();
    race.level = curLevel;
    race.levels = nLevels;
    race.levelPicture = levelPicture;
    race.menuEntry = selected;
    race.finishX = curMap.retFinishPos();
    race.pirateX = testActor.retPos().retXAsPos();
    race.lepX = lep.retX();
    race.lepSpeed = lep.retSpeed();
    race.pirate = &testActor;
    return race;
}

// ---------------------------------------------------------------------------
// Camera

// The view's step works on a copy of the globals, which get its result.
void scrollRight()
{
    Camera view = {sx, scrollSpeed, normScrollSpeed};
    if (view.move(testActor.retBody()))
        fallsCaught++;
    sx = view.x;
    scrollSpeed = view.speed;
}

// ---------------------------------------------------------------------------
// Frames

// While a frame measures, its designed texts are not drawn: the boxes they
// will cover are noted instead, so that what the game adds keeps out of them.
static TextBoxes* measuredTexts = nullptr;

static void designedText(FONT* font, int x, int y, int colour, const char* text)
{
    if (measuredTexts)
        measuredTexts->add(x, y, text_length(font, text), text_height(font));
    else
        textout_ex(backgr, font, text, x, y, colour, -1);
}

// Centred on x as Allegro centres, y its top.
static void textCentre(int fontIndex, int x, int y, int colour, const char* text)
{
    FONT* font = dataFont(fontIndex);
    designedText(font, x - text_length(font, text) / 2, y, colour, text);
}

static void textLeft(int fontIndex, int x, int y, int colour, const char* text)
{
    designedText(dataFont(fontIndex), x, y, colour, text);
}

static void levelEndTexts()
{
    const char* headline = phrases[gameState == STATE_WON ? PHRASE_WON : PHRASE_LOST];
    textCentre(FNT_HEADLINE, 400, 200, shadow(), headline);
    textCentre(FNT_HEADLINE, 401, 201, headlineRed(), headline);
    textCentre(FNT_SMALL, 400, 300, black(), phrases[PHRASE_HIT_SPACE]);
}

// 6 only for the very first countdown value, then 5 down to 1.
static void countdownTexts()
{
    textCentre(FNT_HEADLINE, 400, 270, shadow(), phrases[PHRASE_GO]);
    char digit[16];
    std::snprintf(digit, sizeof digit, "%d", countdown / 30 + 1);
    textCentre(FNT_COUNTDOWN, 400, 300, shadow(), digit);
}

static void headsUpLine()
{
    char line[400];
    std::snprintf(line, sizeof line, "%s %d / %d %s", phrases[PHRASE_RANSOM],
                  (curLevel - 1) * ransomPerLevel, nLevels * ransomPerLevel,
                  phrases[PHRASE_DOUBLOONS]);
    const int colours[2] = {shadow(), ransomOrange()};
    for (int i = 0; i < 2; i++)
        textLeft(FNT_SMALL, 10 + i, 10 + i, colours[i], line);
}

// The designed texts over the level scene, in their order; the in-game
// menu's veil lies between the heads-up line and its entries.
static void levelTexts()
{
    if (gameState == STATE_WON || gameState == STATE_LOST)
        levelEndTexts();
    if (countdown > 0)
        countdownTexts();
    headsUpLine();
    if (ingameMenu)
        ingameMenuGraphics();
    if (gameState == STATE_VICTORY)
        displayWin();
}

// What the game adds to the designed scene: drawn over the level and kept
// out of the boxes of the designed texts, which are drawn over it; the race
// view is kept out of the results' panel too.
static void levelAdditions(int camX)
{
    static TextBoxes texts, results;
    texts.clear();
    measuredTexts = &texts;
    levelTexts();
    measuredTexts = nullptr;
    results.clear();
    noteRaceResults(&results, raceState());
    texts.keep(backgr);
    results.keep(backgr);
    drawRaceView(backgr, raceState(), camX);
    results.putBack(backgr);
    drawRaceResults(backgr, raceState());
    texts.putBack(backgr);
}

void graphicsLoop()
{
    int camX = int(sx);
    int camY = int(sy);
    clear_to_color(backgr, skyBlue());
    curMap.drawSun(backgr, camX, camY);
    lep.draw(backgr, camX, camY);
    drawGhost(backgr, raceState(), camX, camY);
    testActor.draw(backgr, camX, camY);
    curMap.draw(backgr, camX, camY);
    levelAdditions(camX);
    levelTexts();
    pageFlipping();
}

void pageFlipping()
{
    beforeFrameShown(backgr, raceState());
    drawOptionsOverlay(backgr, raceState());
    if (videoPages)
        show_video_bitmap(backgr);
    else
        presentPage(backgr);
    sendFrame();
    curPage = (curPage + 1) % 2;
    backgr = page[curPage];
}

// ---------------------------------------------------------------------------
// Menus, story and victory

static const int menuEntryPhrase[3] = {PHRASE_PLAY, PHRASE_LANGUAGE_SWITCH, PHRASE_QUIT};
static const int ingameEntryPhrase[3] = {PHRASE_CONTINUE, PHRASE_RESTART_LEVEL, PHRASE_BACK_TO_MENU};

// The three entries in black at the given rows, the highlighted one again in
// red one pixel right and down, so the black shows as its shadow.
static void drawMenuEntries(const int entryPhrase[3], int firstY)
{
    for (int i = 0; i < 3; i++)
        textCentre(FNT_HEADLINE, 400, firstY + 70 * i, black(), phrases[entryPhrase[i]]);
    textCentre(FNT_HEADLINE, 401, firstY + 1 + 70 * selected, headlineRed(),
               phrases[entryPhrase[selected]]);
}

// UP, DOWN and ENTER act once per press: all three must be released before
// the next press counts. Returns true when this step accepted a press.
static bool menuKeyPressed(Latch latch)
{
    if (!latchedPress(latch, {ACTION_UP, ACTION_DOWN, ACTION_CONFIRM}))
        return false;
    if (actionHeld(ACTION_UP))
        selected--;
    else if (actionHeld(ACTION_DOWN))
        selected++;
    if (selected < 0)
        selected = 2;
    if (selected > 2)
        selected = 0;
    return true;
}

void menuGraphics()
{
    blit(dataBitmap(BMP_MENU), backgr, 0, 0, 0, 0, 800, 600);
    if (!pictureRefusal.empty())
        drawLevelRefusal(backgr, pictureRefusal.c_str());
    drawMenuEntries(menuEntryPhrase, 390);
    textLeft(FNT_SMALL, 30, 560, headlineRed(), phrases[PHRASE_HELP]);
    textLeft(FNT_SMALL, 650, 540, black(), phrases[PHRASE_CREDIT_EVENT]);
    textLeft(FNT_SMALL, 650, 560, black(), phrases[PHRASE_CREDIT_AUTHOR]);
    drawLevelChoice(backgr, raceState());
    pageFlipping();
}

// Allegro's player crashes or hangs on a damaged tune, and its software
// synthesiser on a damaged instrument set, so both are checked once: the
// tune, then the instruments it needs from the set when the synthesiser is
// what plays it, then the tune against the instruments that will sound. A
// tune or set that fails is not played, and stderr says why.
static bool tunePlayable()
{
    static int verdict = -1;
    if (verdict < 0) {
        const MIDI* tune = static_cast<MIDI*>(data[MID_MUSIC].dat);
        InstrumentSet instruments = allInstruments();
        const char* problem = tuneProblem(tune, instruments);
        const char* setProblem = "";
        if (!*problem && midi_driver->id == MIDI_DIGMID)
            setProblem = instrumentSetProblem(tune, &instruments);
        if (!*problem && !*setProblem)
            problem = tuneProblem(tune, instruments);
        if (*problem)
            std::fprintf(stderr, "ransomrun: the music of data.dat is not played: %s\n", problem);
        else if (*setProblem)
            std::fprintf(stderr, "ransomrun: the music is not played: %s\n", setProblem);
        verdict = *problem || *setProblem ? 0 : 1;
    }
    return verdict == 1;
}

// Without a MIDI driver there is nothing to hear, and the headless driver has
// no timer for the player to hook into.
void startMusic()
{
    if (midi_driver && midi_driver->id != MIDI_NONE && tunePlayable())
        play_midi(static_cast<MIDI*>(data[MID_MUSIC].dat), TRUE);
}

void menuLogic()
{
    levelChoiceStep(raceState(), actionPressedAnew(ACTION_LEFT), actionPressedAnew(ACTION_RIGHT));
    if (!menuKeyPressed(LATCH_MAIN_MENU))
        return;
    playDataSample(SND_CLICK);
    if (!actionHeld(ACTION_CONFIRM))
        return;
    if (selected == 0) {
        if (int level = levelPlayStarts(raceState())) {
            if (startLevel(level))
                startMusic();
            return;
        }
        if (startLevel(1, STATE_STORY))
            startMusic();
    } else if (selected == 1) {
        switchLanguage();
        languageSwitched();
    } else {
        gameState = STATE_QUIT;
    }
}

void ingameMenuGraphics()
{
    int veil = menuVeil();
    for (int y = 0; !measuredTexts && y < 600; y += 2)
        line(backgr, 0, y, 800, y, veil);
    drawMenuEntries(ingameEntryPhrase, 300);
}

// The main menu comes up with its latch set, however the game came to it and
// whatever screen it started on (a game started with --level has never run
// the menu): a key still held from the screen before chooses nothing there.
static void comeBackToMainMenu()
{
    gameState = STATE_MENU;
    setLatch(LATCH_MAIN_MENU);
}

void ingameMenuLogic()
{
    if (!menuKeyPressed(LATCH_INGAME_MENU) || !actionHeld(ACTION_CONFIRM))
        return;
    if (selected == 0) {
        ingameMenu = false;
        paused = false;
    } else if (selected == 1) {
        restartLevel();
    } else {
        comeBackToMainMenu();
    }
}

void displayStory()
{
    clear_to_color(backgr, black());
    if (storyFrame >= 0 && storyFrame <= 3) {
        BITMAP* picture = dataBitmap(BMP_STORY + storyFrame);
        blit(picture, backgr, 0, 0, (800 - picture->w) / 2, 5, 800, 600);
    }
    textCentre(FNT_SMALL, 400, 570, storyRed(), phrases[PHRASE_HIT_SPACE]);
    pageFlipping();
}

void moveStory()
{
    if (!latchedPress(LATCH_STORY, {ACTION_CONTINUE}))
        return;
    storyFrame++;
    if (storyFrame > 3)
        gameState = STATE_RACE;
}

void displayWin()
{
    textCentre(FNT_HEADLINE, 400, 270, headlineRed(), phrases[PHRASE_VICTORY]);
    textCentre(FNT_HEADLINE, 400, 310, headlineRed(), phrases[PHRASE_THANKS]);
    textCentre(FNT_SMALL, 400, 570, black(), phrases[PHRASE_HIT_SPACE]);
}

void moveWin()
{
    // Its latch starts set, so the SPACE that won the last level must be
    // released first.
    if (latchedPress(LATCH_VICTORY, {ACTION_CONTINUE}))
        comeBackToMainMenu();
}
