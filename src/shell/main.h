// The game shell: start-up, the main loop, game states, frames and menus, as
// free functions working on the globals declared here. The phrase tables
// (world/Phrases) and the data objects (world/DataObjects) come with it.
#ifndef MAIN_H
#define MAIN_H

#include <allegro.h>
#include <atomic>
#include <climits>
#include <string>

#include "characters/Actor.h"
#include "movement/Camera.h"
#include "characters/Lep.h"
#include "world/DataObjects.h"  // data, dataFont, dataBitmap, playDataSample
#include "world/Map.h"
#include "world/Phrases.h"      // the phrase tables and PhraseNumber
#include "shell/RaceState.h"    // GameStateValue

// Timing and pages.
extern std::atomic<int> msec;
extern int secHistory[50];
extern int secHistoryDepth;
extern float fps;
extern BITMAP* page[2];
extern int curPage;
extern BITMAP* backgr;
extern int gameState;

// Level flow and screens.
extern int curLevel;
extern int nLevels;
extern int countdown;
// Logic steps from a level start to the go.
const int countdownLength = 150;
// Doubloons of the ransom each level won is worth.
const int ransomPerLevel = 439;
extern bool paused;
extern bool ingameMenu;
extern int storyFrame;
extern int selected;
extern float sx;
extern float sy;
extern float scrollSpeed;
extern float normScrollSpeed;
// Falls the camera has caught since the level started.
extern int fallsCaught;

// The game objects, constructed in this order before the game starts.
extern Actor testActor;
extern Map curMap;
extern Lep lep;

// Start-up, loop and shutdown.
int gameMain();
void goSec();
void allegroStartup();
void programStartup();
void resetTimers();
void calcFps();
void quit();
int nextLogicDeadline();
bool logicStepDue(int deadline);
void drawFrame();
void logicStep();
// The loop from the first logic deadline on, until gameState is STATE_QUIT or
// a quit is requested; counts its logic steps and drawn frames.
extern std::atomic<long> logicSteps;
extern std::atomic<long> drawnFrames;
void mainLoop(int next, void (*afterStep)() = nullptr);
// Off: the loop spins. On: it sleeps until each logic step falls due and
// draws at most one frame per step.
extern bool powerSaving;
// After a change of screen mode: the pages made again.
void remakePages();
// Empty when the datafile holds every object the game uses, else what is
// wrong; refusal says why a datafile that did not load was refused.
const char* mainDatafileProblem(const DATAFILE* datafile,
                                const char* refusal = "the file is missing or unreadable");

// Start-up without a display: memory pages, the datafile, the phrases.
bool headlessStartup(const char* datafilePath);

// Level flow.
void logicLoop();
void getKeys();
void checkWinLoose();
void gameStart();
// Every start of a level: level becomes curLevel, the level is set up by
// gameStart, and the game goes to state (the story before level 1 from the
// menu, else the race). False when the level picture was refused.
bool startLevel(int level, int state = STATE_RACE);
// From a level's start to its end screen, whether or not a menu is over it.
bool levelUnderWay();
void nextLevel();
void restartLevel();
// A level picture played in place of every level of the game, again and
// again (a level maker's own); null for the game's levels.
extern const char* levelPicture;
// Why the level picture was refused at the last start of its level; empty
// once a level starts.
const std::string& levelRefusal();
// The music from its beginning, looping, where there is a MIDI driver.
void startMusic();

// The race as the units around it see it, filled from the globals above.
RaceState raceState();

// Camera: one step of the view's own scroll, the push and the fall catch.
void scrollRight();

// Frames.
void graphicsLoop();
void pageFlipping();

// Menus, story and victory.
void menuGraphics();
void menuLogic();
void ingameMenuGraphics();
void ingameMenuLogic();
void displayStory();
void moveStory();
void displayWin();
void moveWin();

#endif
