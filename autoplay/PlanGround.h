// PlanGround: the world a computer player's key plans are played in. A plan
// runs the game's own world step (stepWorld) on a copy of the pirate's body
// and of the camera, over a copy of a window of the level read once per
// decision: the cells' state, the finish and the items that are still there.
// Its landings wear down crumbling clouds and its touches take items by the
// level's own rules (CellState, takeTouchedItems), in a record of its own, so
// the level itself is only read.
#ifndef PLANGROUND_H
#define PLANGROUND_H

#include "movement/Camera.h"
#include "movement/PirateBody.h"
#include "world/CellState.h"
#include "world/Map.h"

class Actor;

// The arrow held in a step of a plan.
enum PlanSideways { PLAN_RIGHT, PLAN_NO_ARROW, PLAN_LEFT };

struct PlanItem {
    int x, y, w, h, kind;
};

// Cells that a plan has worn down, as the plan has them, so a crumbling
// cloud gives way in the plan as it would in the game.
struct Wear {
    static const int CELLS = 16;
    int column[CELLS], row[CELLS];
    CellState cell[CELLS];
    int n;

    const CellState* find(int c, int r) const;
    // Keeps the cell's new state; a plan that has worn CELLS cells already
    // forgets the wear of any further one.
    void keep(int c, int r, const CellState& state);
};

// A window of the level as read for one decision.
struct LevelView {
    static const int WIDTH = 120;  // columns at most
    int firstColumn;
    int columns;
    bool carryOn;  // past the last column read each row goes on as it was there
    CellState cells[WIDTH][Map::ROWS];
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
    // A cell as a plan with this wear has it: sky outside the window.
    CellState cellAt(const Wear& wear, int c, int r) const;
    // Life left in a cell as a plan with this wear stands: 0 where it bears
    // no landing.
    int lifeAt(const Wear& wear, int c, int r) const;
};

// The pirate and the camera as one plan has them.
struct PlanState {
    PirateBody body;
    Camera view;
    Wear wear;
    unsigned long long taken[2];  // items touched, by their place in the view
    bool fallen;                  // the camera caught a fall; the plan ends there
};

// The level's two queries as one plan has them: the window as read, with the
// wear this plan's landings have put on crumbling clouds and the items it has
// taken.
struct PlanGround {
    const LevelView& level;
    PlanState& plan;

    bool checkColWithPoint(int x, int y);
    int checkColWithPowerup(int x, int y, int w, int h);
};

PlanState planStart(const Actor& pirate, float camX, float camSpeed);

// One world step with the given keys. Answers the kind of the item taken
// with an effect, or ITEM_DECOY. After a fall it does nothing.
int planStep(PlanState& s, const LevelView& level, int sideways, bool up);

#endif
