#include "shell/LevelFlow.h"

#include <cstdio>

#include "files/LevelPicture.h"
#include "helpers/standards.h"
#include "movement/WorldStep.h"
#include "input/Controller.h"
#include "shell/RaceRecords.h"
#include "world/DataObjects.h"
#include "world/Levels.h"

int curLevel = 1;
int nLevels = LEVEL_COUNT;
int countdown = 0;
bool paused = false;
bool ingameMenu = false;
int storyFrame = 0;
float sx = 0.0f;
float sy = 0.0f;
float scrollSpeed = Camera::NORMAL_SPEED;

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
    lep.setSpeed(levelEntry(curLevel).lepSpeed);
    const char* mapFile = levelPicture ? levelPicture : levelEntry(curLevel).picture;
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

// The view's step works on a copy of the globals, which get its result.
void scrollRight()
{
    Camera view = {sx, scrollSpeed, normScrollSpeed};
    if (view.move(testActor.retBody()))
        fallsCaught++;
    sx = view.x;
    scrollSpeed = view.speed;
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
    race.storyFrame = storyFrame;
    race.sx = sx;
    race.sy = sy;
    race.levelRefusal = levelRefusal().c_str();
    race.pirate = &testActor;
    race.map = &curMap;
    race.lep = &lep;
    return race;
}
