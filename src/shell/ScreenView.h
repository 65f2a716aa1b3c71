// What a screen is handed: this step's actions, and the race to draw from.
#ifndef SCREENVIEW_H
#define SCREENVIEW_H

#include <allegro.h>

#include <initializer_list>

#include "input/Controller.h"

class Actor;
class Map;
class Lep;

// This step's actions as a screen's step reads them: whether an action is
// held, and a press taken once through one of the screen's latches.
struct StepActions {
    bool (*held)(Action action);
    bool (*pressedOnce)(Latch latch, std::initializer_list<Action> actions);
};

// The race as the screens draw it. They change none of it; the level and the
// characters are handed as themselves because each draws itself (a pirate
// drawn turns to face the way he runs).
struct RaceSight {
    int gameState;
    bool ingameMenu;
    int selected;
    int storyFrame;
    int curLevel;
    int nLevels;
    int countdown;
    float sx, sy;
    const char* levelRefusal;  // why the level picture was refused, or ""
    Actor* pirate;
    Map* level;
    Lep* lep;
};

struct Screen {
    void (*step)(const StepActions& actions);
    // The whole page; the frame unit then shows it.
    void (*draw)(BITMAP* page, const RaceSight& race);
};

// The player's, read through the bindings.
StepActions playerActions();
// The race as it stands now.
RaceSight raceSight();

#endif
