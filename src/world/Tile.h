// Tile: one 30 by 30 cell of the level. Its shape says what is drawn (0 sky,
// 1 cloud), its behaviour how it answers collision queries (0 passable,
// 1 solid, 2 crumbling). A cloud is a cluster of grey discs, one per point of
// life, laid out by the tile's seed: drawing reseeds the C generator with it,
// so a cloud looks the same every frame and loses its last disc first.
#ifndef TILE_H
#define TILE_H

#include <allegro.h>
#include "world/Object.h"

class Tile : public Object
{
public:
    Tile();
    ~Tile();

    void init();
    void create(unsigned char newShape, unsigned char newBehavour);
    void lifeDown();
    unsigned char retShape() const { return shape; }
    unsigned char retBehavour() const { return behavour; }
    int retLife() const { return life; }
    int retSeed() const { return seed; }
    // A live cloud that gives way: the cells the crumbling marks go on.
    bool retCrumblingCloud() const { return active && shape == 1 && behavour == 2; }
    void draw(BITMAP* bmp, int x, int y);
    void drawCloud(BITMAP* bmp, int x, int y);

private:
    unsigned char shape;
    unsigned char behavour;
    int seed;
    int life;
};

#endif
