#include "world/Tile.h"

#include <cstdlib>

Tile::Tile() : state(), seed(0)
{
    init();
}

Tile::~Tile()
{
}

void Tile::lifeDown()
{
    wearDown(state);
}

void Tile::draw(BITMAP* bmp, int x, int y)
{
    if (!active)
        return;
    if (state.shape == SHAPE_CLOUD)
        drawCloud(bmp, x, y);
}

void Tile::drawCloud(BITMAP* bmp, int x, int y)
{
    // Reseeding gives the same discs every frame; with less life the first
    // discs of the same sequence stay where they were.
    srand(seed);
    for (int disc = 0; disc < state.life; disc++) {
        int dx = rand() % CELL_PIXELS;
        int dy = rand() % CELL_PIXELS;
        int radius = rand() % DISC_RADII + DISC_RADIUS_MIN;
        int grey = rand() % CLOUD_GREYS + CLOUD_GREY_MIN;
        circlefill(bmp, x + dx, y + dy, radius, makecol(grey, grey, grey));
    }
}
