/*
 * Plays key plans one step at a time against a snapshot of the level. planStep wraps a PlanState
 * in a PlanWorld and hands it to stepWorld, whose callbacks drive the copied body and camera;
 * movePirate passes a PlanGround, which answers from the shared LevelView overlaid with the plan's
 * own Wear and taken bits. Everything a step changes lives in PlanState, so copying that struct is
 * enough to branch a plan. LevelView starts uninitialised: readCells and readItems must both fill
 * it before the first step.
 */
#include "PlanGround.h"

#include <cmath>

#include "characters/Actor.h"
#include "movement/WorldStep.h"
#include "world/Powerup.h"

const CellState* Wear::find(int c, int r) const
{
    for (int i = 0; i < n; i++)
        if (column[i] == c && row[i] == r)
            return &cell[i];
    return nullptr;
}

void Wear::keep(int c, int r, const CellState& state)
{
    // Overwriting in place keeps one entry per cell, so find's first match is the latest state.
    for (int i = 0; i < n; i++)
        if (column[i] == c && row[i] == r) {
            cell[i] = state;
            return;
        }
    if (n < CELLS) {
        column[n] = c;
        row[n] = r;
        cell[n++] = state;
    }
}

void LevelView::readCells(Map& map, int first, int count, bool goOn)
{
    const CellState sky = makeCellState(SHAPE_SKY, BEHAVIOUR_PASSABLE);
    firstColumn = first;
    columns = count < WIDTH ? count : WIDTH;
    carryOn = goOn;
    for (int c = 0; c < columns; c++)
        for (int r = 0; r < Map::ROWS; r++) {
            Tile* tile = map.retTile(firstColumn + c, r);
            cells[c][r] = tile ? tile->retState() : sky;
        }
    finish = map.retFinishPos();
}

void LevelView::readItems(Map& map, float x, float reach)
{
    nItems = 0;
    for (int i = 0; i < map.retPowerupCount(); i++) {
        Powerup* p = map.retPowerup(i);
        if (!p->retActive() || std::fabs(p->retX() - x) > reach)
            continue;
        // Skipped items leave no hole, so an item's place here, which the taken bits use, can
        // differ from its slot in the map.
        PlanItem& it = items[nItems++];
        it.x = p->retX();
        it.y = p->retY();
        it.w = p->retAnim().ret_first_w();
        it.h = p->retAnim().ret_first_h();
        it.kind = p->retKind();
    }
}

int LevelView::slotOf(int c) const
{
    int i = c - firstColumn;
    if (i < 0 || columns <= 0)
        return -1;
    // With firstColumn 10 and 120 columns, column 130 gives i = 120: slot 119 when carryOn is set,
    // otherwise -1.
    if (i >= columns)
        return carryOn ? columns - 1 : -1;
    return i;
}

CellState LevelView::cellAt(const Wear& wear, int c, int r) const
{
    int i = slotOf(c);
    if (i < 0 || r < 0 || r >= Map::ROWS)
        return makeCellState(SHAPE_SKY, BEHAVIOUR_PASSABLE);
    // Wear is looked up by level column, not by slot i, so columns past the window that share the
    // last slot still wear separately.
    const CellState* worn = wornByLanding(cells[i][r]) ? wear.find(c, r) : nullptr;
    return worn ? *worn : cells[i][r];
}

int LevelView::lifeAt(const Wear& wear, int c, int r) const
{
    CellState cell = cellAt(wear, c, r);
    return bearsLanding(cell) ? cell.life : 0;
}

bool PlanGround::checkColWithPoint(int x, int y)
{
    int c = x / Map::CELL, r = y / Map::CELL;
    CellState cell = level.cellAt(plan.wear, c, r);
    if (!landOn(cell))
        return false;
    if (wornByLanding(cell))
        plan.wear.keep(c, r, cell);
    return true;
}

int PlanGround::checkColWithPowerup(int x, int y, int w, int h)
{
    return takeTouchedItems(level.nItems, [&](int i) {
        const PlanItem& it = level.items[i];
        // Item 70 is bit 6 of taken[1]; the two words hold 128 items.
        unsigned long long bit = 1ULL << (i % 64);
        if ((plan.taken[i / 64] & bit) || !Powerup::touches(it.x, it.y, it.w, it.h, x, y, w, h))
            return int(ITEM_DECOY);
        plan.taken[i / 64] |= bit;
        return it.kind;
    });
}

PlanState planStart(const Actor& pirate, float camX, float camSpeed)
{
    // Value initialisation zeroes the wear count, the taken bits and fallen, which find, keep and
    // planStep rely on.
    PlanState s = PlanState();
    s.body = pirate.retBody();
    s.view = {camX, camSpeed, Camera::NORMAL_SPEED};
    return s;
}

namespace {

// The parts of the world step (stepWorld) in a plan.
struct PlanWorld {
    PlanState& s;
    const LevelView& level;
    int sideways;
    bool up;
    int kind;  // of the item taken with an effect

    void resetForces() { s.body.resetForces(); }
    // The items' animations and the leprechaun do not touch the pirate.
    void moveLevel() {}
    void takeKeys()
    {
        if (sideways == PLAN_LEFT)
            s.body.keyLeft();
        else if (sideways == PLAN_RIGHT)
            s.body.keyRight();
        if (up)
            s.body.keyUp();
    }
    bool scroll()
    {
        s.fallen = s.view.move(s.body);
        return !s.fallen;
    }
    void movePirate()
    {
        PlanGround ground = {level, s};
        kind = s.body.move(ground, [] {});
    }
    // Left empty because playFrom compares the pirate's x with level.finish after each step.
    void checkFinish() {}
};

} // namespace

int planStep(PlanState& s, const LevelView& level, int sideways, bool up)
{
    if (s.fallen)
        return ITEM_DECOY;
    // kind starts as ITEM_DECOY so that it is a valid answer even if the step ends before
    // movePirate sets it.
    PlanWorld world = {s, level, sideways, up, ITEM_DECOY};
    stepWorld(world);
    return world.kind;
}
