// The page: every frame is drawn on a memory bitmap of this size, whatever the
// screen, and the texts centred on it are centred on one column.
#ifndef WORLD_PAGE_H
#define WORLD_PAGE_H

#include <allegro.h>

#include "world/Palette.h"

const int PAGE_W = 800;
const int PAGE_H = 600;
// Allegro centres a text on this column; a shadow one pixel off uses +1.
const int PAGE_CENTRE_X = PAGE_W / 2;

// A headline as the game's own screens draw it: grey, then red one pixel
// down and right over it.
inline void drawShadowedHeadline(BITMAP* bmp, FONT* font, int x, int y, const char* text)
{
    textout_centre_ex(bmp, font, text, x, y, shadow(), -1);
    textout_centre_ex(bmp, font, text, x + 1, y + 1, headlineRed(), -1);
}

// A line centred on the page, as the results and the Options screen write them.
inline void drawCentred(BITMAP* bmp, FONT* font, int y, int colour, const char* text)
{
    textout_centre_ex(bmp, font, text, PAGE_CENTRE_X, y, colour, -1);
}

// A notice laid over a finished frame: its grey shadow one pixel down and
// right, under the red text.
inline void drawShadowedNotice(BITMAP* bmp, FONT* font, int x, int y, const char* text)
{
    textout_centre_ex(bmp, font, text, x + 1, y + 1, shadow(), -1);
    textout_centre_ex(bmp, font, text, x, y, headlineRed(), -1);
}

#endif
