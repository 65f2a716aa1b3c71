// Tile: one 30 by 30 cell of the level. Its state (CellState) says what is
// drawn (its TileShapeCode), how it answers a landing (its
// TileBehaviourCode) and the life left in it. A cloud is a cluster of grey
// discs, one per point of life, laid out by the tile's seed: drawing reseeds
// the C generator with it, so a cloud looks the same every frame and loses
// its last disc first.
#ifndef TILE_H
#define TILE_H

#include <allegro.h>
#include <cstdlib>
#include "world/CellState.h"
#include "world/Object.h"

class Tile : public Object
{
public:
    // A disc's radius, its offset in the cell and its grey (the same for
    // red, green and blue) are drawn from the generator within these ranges.
    static const int DISC_RADIUS_MIN = 20;
    static const int DISC_RADII = 5;
    static const int CLOUD_GREY_MIN = 230;
    static const int CLOUD_GREYS = 20;
    // Cloud layouts to choose from: a seed is below this.
    static const int SEEDS = 5000;

    Tile();
    ~Tile();

    // Written here so that the level's three passes over its 8,000 cells
    // (two inits, then the picture's cells) create tiles without a call each.
    void init() { Object::init(); }
    void create(unsigned char newShape, unsigned char newBehavour)
    {
        active = true;
        // Exactly one value per creation, whatever the cell: the loader's use
        // of the generator stays the same for every level picture of the same
        // size.
        seed = rand() % SEEDS;
        state = makeCellState(newShape, newBehavour);
    }
    void lifeDown();
    // A landing on the tile, by the rules of CellState: whether it bears.
    bool land() { return landOn(state); }
    unsigned char retShape() const { return state.shape; }
    unsigned char retBehavour() const { return state.behavour; }
    int retLife() const { return state.life; }
    int retSeed() const { return seed; }
    const CellState& retState() const { return state; }
    // A live cloud that gives way: the cells the crumbling marks go on.
    bool retCrumblingCloud() const
    {
        return active && state.shape == SHAPE_CLOUD && state.behavour == BEHAVIOUR_CRUMBLING;
    }
    void draw(BITMAP* bmp, int x, int y);
    void drawCloud(BITMAP* bmp, int x, int y);

private:
    CellState state;
    int seed;
};

#endif
