// The screens: each game state shows one screen, which takes the logic
// steps and draws the frames while it is up. The main menu, the story, the
// race (with the in-game menu over it) and the victory screen each have a
// step on this step's actions and a draw onto a page from a read-only view
// of the race; the Options screen, open over a menu, takes a step before
// any of them.
#ifndef SCREENS_H
#define SCREENS_H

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
// The player's, read through the bindings.
StepActions playerActions();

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
// The race as it stands now.
RaceSight raceSight();

struct Screen {
    void (*step)(const StepActions& actions);
    // The whole page; the frame unit then shows it.
    void (*draw)(BITMAP* page, const RaceSight& race);
};
// The screen of a game state; the race's for any state but the menu, the
// story and the victory screen.
const Screen& screenFor(int gameState);

// The entry points of the loop: one frame of the state's screen, drawn and
// shown; one logic step.
void drawFrame();
void logicStep();

#endif
