// PlanGround: the world a computer player's key plans are played in. A plan
// runs the game's own step on a copy of the pirate's body and of the camera,
// over a copy of a window of the level read once per decision: the clouds'
// life, the finish and the items that are still there. Its landings wear
// down crumbling clouds and its touches take items in a record of its own,
// so the level itself is only read.
#ifndef PLANGROUND_H
#define PLANGROUND_H

#include "movement/Camera.h"
#include "world/Map.h"
#include "movement/PirateBody.h"

class Actor;

// The arrow held in a step of a plan.
enum PlanSideways { PLAN_RIGHT, PLAN_NO_ARROW, PLAN_LEFT };

struct PlanItem {
    int x, y, w, h, kind;
};

// Cells that a plan has worn down, so a crumbling cloud gives way in the
// plan as it would in the game.
struct Wear {
    static const int CELLS = 16;
    int column[CELLS], row[CELLS], hits[CELLS];
    int n;

    int hitsOn(int c, int r) const;
    void hit(int c, int r);
};

// A window of the level as read for one decision.
struct LevelView {
    static const int WIDTH = 120;  // columns at most
    int firstColumn;
    int columns;
    bool carryOn;  // past the last column read each row goes on as it was there
    int life[WIDTH][Map::ROWS];  // 0 for sky or a cloud that has given way
    bool crumbling[WIDTH][Map::ROWS];
    int finish;
    PlanItem items[Map::SLOTS];
    int nItems;

    // The cells of `count` columns from `first` on, and the finish.
    void readCells(Map& map, int first, int count, bool goOn);
    // The items still there whose left edge lies within `reach` of x, in slot
    // order, since that decides which of two touched items is collected.
    void readItems(Map& map, float x, float reach);
    // Column c's place in the window; -1 outside it.
    int slotOf(int c) const;
    // Life left in a cell as a plan with this wear stands: 0 for sky.
    int lifeAt(const Wear& wear, int c, int r) const;
};

// The collision query of one plan: the level as read, with the wear this
// plan's landings have put on crumbling clouds.
struct PlanGround {
    const LevelView& level;
    Wear& wear;

    bool checkColWithPoint(int x, int y);
};

// The pirate and the camera as one plan has them.
struct PlanState {
    PirateBody body;
    Camera view;
    Wear wear;
    unsigned long long taken[2];  // items touched, by their place in the view
    bool fallen;                  // the camera caught a fall; the plan ends there
};

PlanState planStart(const Actor& pirate, float camX, float camSpeed);

// One logic step with the given keys, in the game's order: forces, keys,
// camera, motion, landing, items. Answers the kind of the item taken with an
// effect, or 0. After a fall it does nothing.
int planStep(PlanState& s, const LevelView& level, int sideways, bool up);

#endif
