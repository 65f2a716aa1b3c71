// The race as the units around it see it: a read-only view the shell fills
// from its own state once per step or frame, so that the retry key, the race
// view, the records, the ghost, the level choice, the screenshots and the
// Options screen are handed what they need instead of reaching into the shell.
#ifndef RACESTATE_H
#define RACESTATE_H

#include "shell/GameState.h"

class Actor;
class Lep;
class Map;

struct RaceState {
    int gameState = STATE_MENU;
    // From a level's start to its end screen, whether or not a menu is over it.
    bool levelUnderWay = false;
    bool ingameMenu = false;
    bool paused = false;
    int countdown = 0;       // logic steps left to the go
    int runSteps = 0;        // world steps since the go, kept with the records
    int level = 1;           // the level played, from 1
    int levels = 1;          // how many the game has
    const char* levelPicture = nullptr;  // a level picture played as every level
    int menuEntry = 0;       // the main menu's selected entry (MenuEntries.h)
    int finishX = 0;         // the finish line in level pixels; 0 for none
    float pirateX = 0;
    float lepX = 0;
    float lepSpeed = 0;
    int storyFrame = 0;      // the story picture shown
    float sx = 0, sy = 0;    // the camera
    const char* levelRefusal = "";  // why the level picture was refused, or ""
    // The characters and the level are handed as themselves because each
    // draws itself (a pirate drawn turns to face the way he runs); only read
    // and drawn.
    Actor* pirate = nullptr;
    Map* map = nullptr;
    Lep* lep = nullptr;
};

#endif
