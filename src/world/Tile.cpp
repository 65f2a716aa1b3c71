#include "world/Tile.h"

#include <cstdlib>

namespace {
const int SIZE = 30;
const int SEEDS = 5000;
const int FULL_LIFE = 3;
const int CRUMBLING_LIFE = 2;
const unsigned char CLOUD = 1;
const unsigned char CRUMBLING = 2;
}

Tile::Tile() : shape(0), behavour(0), seed(0), life(0)
{
    init();
}

Tile::~Tile()
{
}

void Tile::init()
{
    Object::init();
}

void Tile::create(unsigned char newShape, unsigned char newBehavour)
{
    shape = newShape;
    behavour = newBehavour;
    active = true;
    // Exactly one value per creation, whatever the cell: the loader's use of
    // the generator stays the same for every level picture of the same size.
    seed = rand() % SEEDS;
    life = (behavour == CRUMBLING) ? CRUMBLING_LIFE : FULL_LIFE;
}

void Tile::lifeDown()
{
    if (life <= 0)
        return;
    life--;
    if (life == 0)
        shape = 0;
}

void Tile::draw(BITMAP* bmp, int x, int y)
{
    if (!active)
        return;
    if (shape == CLOUD)
        drawCloud(bmp, x, y);
}

void Tile::drawCloud(BITMAP* bmp, int x, int y)
{
    // Reseeding gives the same discs every frame; with less life the first
    // discs of the same sequence stay where they were.
    srand(seed);
    for (int disc = 0; disc < life; disc++) {
        int dx = rand() % SIZE;
        int dy = rand() % SIZE;
        int radius = rand() % 5 + 20;
        int grey = rand() % 20 + 230;
        circlefill(bmp, x + dx, y + dy, radius, makecol(grey, grey, grey));
    }
}
