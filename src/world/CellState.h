// CellState: what one cell of the level holds as a race goes on (its shape,
// its behaviour and the life left in it) and what a landing does to it. The
// level's tiles hold one each; a computer player's plan reads a window of
// them and wears copies of its own, so a cloud crumbles by these rules alone,
// in the game and in every plan.
#ifndef CELLSTATE_H
#define CELLSTATE_H

#include "files/LevelCode.h"

struct CellState {
    unsigned char shape;     // a TileShapeCode
    unsigned char behavour;  // a TileBehaviourCode
    int life;                // discs drawn; on a crumbling cloud, landings left
};

// Discs of a cloud; a crumbling cloud has one per landing it bears.
const int CLOUD_LIFE = 3;
const int CRUMBLING_LANDINGS = 2;

// A new cell of this shape and behaviour, at full life.
inline CellState makeCellState(unsigned char shape, unsigned char behavour)
{
    CellState cell = {shape, behavour,
                      behavour == BEHAVIOUR_CRUMBLING ? CRUMBLING_LANDINGS : CLOUD_LIFE};
    return cell;
}

// Whether the pirate can stand on the cell.
inline bool bearsLanding(const CellState& cell)
{
    return cell.shape != SHAPE_SKY && cell.behavour != BEHAVIOUR_PASSABLE;
}

// Whether a landing on the cell wears it down.
inline bool wornByLanding(const CellState& cell)
{
    return cell.behavour == BEHAVIOUR_CRUMBLING;
}

// One point of life less; a cell worn to none is sky.
inline void wearDown(CellState& cell)
{
    if (cell.life <= 0)
        return;
    cell.life--;
    if (cell.life == 0)
        cell.shape = SHAPE_SKY;
}

// A landing on the cell: whether it bears the pirate. A crumbling cloud that
// bears him wears down, and gives way after its last landing.
inline bool landOn(CellState& cell)
{
    if (!bearsLanding(cell))
        return false;
    if (wornByLanding(cell))
        wearDown(cell);
    return true;
}

#endif
