// The level's flow: its start (the designed game objects made again, the
// camera and the countdown set), the race's logic step, the keys the pirate
// takes, the win and the loss, the next level and the restart. The one
// writer of the level's globals declared here.
#ifndef LEVELFLOW_H
#define LEVELFLOW_H

#include <string>

#include "characters/Actor.h"
#include "characters/Lep.h"
#include "movement/Camera.h"
#include "shell/GameState.h"
#include "shell/RaceState.h"
#include "world/Map.h"

// Which screen the game is on and where a race stands (GameStateValue).
extern int gameState;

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

// The main menu's selected entry (MenuEntries.h), which the level choice reads.
extern int selected;

// The race as the units around it see it, filled from the globals above.
RaceState raceState();

// Camera: one step of the view's own scroll, the push and the fall catch.
void scrollRight();

#endif
