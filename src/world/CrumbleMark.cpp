#include "world/CrumbleMark.h"

#include "world/Tile.h"

namespace {

// A crack is a broken line through up to five points of the 30 by 30 cell.
struct Crack {
    int points;
    int x[5], y[5];
};

// Every crumbling cell: one crack from top to bottom with two branches.
const Crack fresh[] = {
    {5, {14, 12, 17, 13, 16}, {1, 8, 14, 20, 28}},
    {3, {17, 22, 26}, {14, 17, 15}},
    {2, {12, 6}, {8, 11}},
};

// Worn to its last landing: the same cracks grown and split.
const Crack worn[] = {
    {3, {6, 3, 1}, {11, 7, 8}},
    {3, {13, 7, 3}, {20, 22, 27}},
    {2, {26, 28}, {15, 9}},
    {3, {16, 22, 27}, {28, 24, 26}},
    {2, {12, 8}, {8, 1}},
    {2, {22, 21}, {17, 24}},
};

bool shown = true;

// The clouds' discs are even greys (from 230 to 249); anything else in the
// cell (sky, the sun, a character showing past a disc) keeps its colour.
bool cloudPixel(BITMAP* bmp, int x, int y)
{
    int c = getpixel(bmp, x, y);
    if (c < 0)
        return false;
    int depth = bitmap_color_depth(bmp);
    int r = getr_depth(depth, c), g = getg_depth(depth, c), b = getb_depth(depth, c);
    return r == g && g == b && r >= Tile::CLOUD_GREY_MIN &&
           r < Tile::CLOUD_GREY_MIN + Tile::CLOUD_GREYS;
}

void crackPixel(BITMAP* bmp, int x, int y, int colour)
{
    if (cloudPixel(bmp, x, y))
        putpixel(bmp, x, y, colour);
}

// Two pixels wide, so that the crack still reads at a glance.
void drawCracks(BITMAP* bmp, int left, int top, const Crack* cracks, int count, int colour)
{
    for (int i = 0; i < count; i++)
        for (int p = 1; p < cracks[i].points; p++)
            for (int thick = 0; thick < 2; thick++)
                do_line(bmp, left + cracks[i].x[p - 1] + thick, top + cracks[i].y[p - 1],
                        left + cracks[i].x[p] + thick, top + cracks[i].y[p], colour, crackPixel);
}

} // namespace

void drawCrumbleMark(BITMAP* bmp, int x, int y, int life)
{
    if (!shown || life <= 0)
        return;
    int depth = bitmap_color_depth(bmp);
    bool lastLanding = life == 1;
    int colour = lastLanding ? makecol_depth(depth, 45, 48, 70) : makecol_depth(depth, 95, 100, 125);
    drawCracks(bmp, x, y, fresh, sizeof fresh / sizeof fresh[0], colour);
    if (lastLanding)
        drawCracks(bmp, x, y, worn, sizeof worn / sizeof worn[0], colour);
}

void showCrumbleMarks(bool on)
{
    shown = on;
}

bool crumbleMarksShown()
{
    return shown;
}
