/*
 * Draws the race's extra pictures and captions onto a page and keeps the pixels under chosen boxes
 * so that they can be put back. drawRaceView picks from the race state what to show and hands each
 * part to a small drawing function; these take their places from RaceViewPlace and their words
 * from caption. TextBoxes works apart from that: the caller adds boxes, calls keep before the
 * additions are drawn and putBack after them. Its boxes must stay the same between those two
 * calls.
 */
#include "shell/RaceView.h"

#include <cstdio>

#include "shell/GameSpeed.h"
#include "world/DataObjects.h"
#include "world/Page.h"
#include "world/Phrases.h"

namespace {

// Rows follow the order of CaptionNumber, with English before French. The two rows with %d are
// used as formats, where %% prints a single percent sign.
const char* const captionTable[CAPTIONS][2] = {
    {"Paused", "En pause"},
    {"Level %d", "Niveau %d"},
    {"The Leprechaun has the gold", "Le farfadet a l'or"},
    {"Press R to try again", "Pressez R pour essayer encore"},
    {"Game speed %d%%", "Vitesse du jeu %d%%"},
    {"Cannot read the level picture", "Impossible de lire l'image du niveau"},
};

const int squaresAcross = 6;
const int squaresDown = 4;

void chequer(BITMAP* bmp, int left, int top, int w, int h, int across, int down)
{
    // The white ground supplies the light squares, so only the dark ones are drawn over it.
    rectfill(bmp, left, top, left + w - 1, top + h - 1, white());
    // Whole-number division: the flag's 66 by 48 pixels in 6 by 4 squares give 11 by 12 each. A
    // size that does not divide evenly would leave a white rest at the right and bottom.
    int sw = w / across, sh = h / down;
    for (int r = 0; r < down; r++)
        for (int c = r % 2; c < across; c += 2)
            rectfill(bmp, left + c * sw, top + r * sh, left + (c + 1) * sw - 1,
                     top + (r + 1) * sh - 1, flagInk());
    rect(bmp, left, top, left + w - 1, top + h - 1, flagInk());
}

// The runner's place on the strip: 0 at the level's left edge, the strip's
// right end at the finish line.
int stripX(float x, int finishX)
{
    // finishX must not be 0 here; drawRaceView checks that before it draws the strip.
    float share = x / float(finishX);
    if (share < 0)
        share = 0;
    // A runner past the finish line stays at the strip's right end.
    if (share > 1)
        share = 1;
    // With finishX 4000 and x 1000 the share is 0.25, which gives 150 + 125 = 275.
    return RaceViewPlace::STRIP_LEFT +
           int(share * (RaceViewPlace::STRIP_RIGHT - RaceViewPlace::STRIP_LEFT));
}

void captionText(BITMAP* bmp, int y, const char* text)
{
    drawShadowedHeadline(bmp, dataFont(FNT_HEADLINE), PAGE_CENTRE_X, y, text);
}

void gameSpeedLine(BITMAP* bmp)
{
    char text[40];
    snprintf(text, sizeof text, caption(CAPTION_GAME_SPEED), gameSpeed());
    const int colours[2] = {shadow(), ransomOrange()};
    // The shadow goes first, the orange one pixel right and down over it. The text passes through
    // "%s" because it holds a percent sign of its own.
    for (int i = 0; i < 2; i++)
        textprintf_ex(bmp, dataFont(FNT_SMALL), RaceViewPlace::SPEED_X + i,
                      RaceViewPlace::SPEED_Y + i, colours[i], -1, "%s", text);
}

} // namespace

const char* caption(int number)
{
    // A number outside the table gives an empty text, never a null pointer.
    if (number < 0 || number >= CAPTIONS)
        return "";
    return captionTable[number][phrases == french ? 1 : 0];
}

// A pole from the flag down to the bottom of the view, the flag on its right,
// as in the story pictures.
void drawFinishFlag(BITMAP* bmp, int finishX, int camX)
{
    int x = finishX - camX;
    const int poleW = 6;
    // Skipped only when pole and flag both lie off the page: the flag reaches 69 pixels right of
    // x, the pole 3 pixels left of it.
    if (x + poleW / 2 + RaceViewPlace::FLAG_W < 0 || x - poleW / 2 >= PAGE_W)
        return;
    rectfill(bmp, x - poleW / 2, RaceViewPlace::FLAG_TOP, x + poleW / 2 - 1, PAGE_H - 1,
             poleBrown());
    chequer(bmp, x + poleW / 2, RaceViewPlace::FLAG_TOP, RaceViewPlace::FLAG_W,
            RaceViewPlace::FLAG_H, squaresAcross, squaresDown);
}

void drawProgressStrip(BITMAP* bmp, int finishX, float pirateX, float lepX)
{
    const int left = RaceViewPlace::STRIP_LEFT, right = RaceViewPlace::STRIP_RIGHT;
    const int top = RaceViewPlace::STRIP_TOP, bottom = RaceViewPlace::STRIP_BOTTOM;
    const int mid = (top + bottom) / 2;
    rectfill(bmp, left, top, right, bottom, parchment());
    rect(bmp, left, top, right, bottom, flagInk());
    // Twelve pixels wide and, from 582 to 593, twelve high: nine squares of 4 by 4.
    chequer(bmp, right - 12, top, 12, bottom - top + 1, 3, 3);
    // The leprechaun in his green, the pirate in the headline red, the
    // pirate over him where they meet.
    int lx = stripX(lepX, finishX);
    circlefill(bmp, lx, mid, 5, leprechaunGreen());
    circle(bmp, lx, mid, 5, flagInk());
    int px = stripX(pirateX, finishX);
    triangle(bmp, px - 6, top - 3, px + 6, top - 3, px, bottom + 1, headlineRed());
    line(bmp, px - 6, top - 3, px + 6, top - 3, flagInk());
}

void drawLevelRefusal(BITMAP* bmp, const char* why)
{
    captionText(bmp, RaceViewPlace::REFUSAL_Y, caption(CAPTION_LEVEL_REFUSED));
    FONT* font = dataFont(FNT_SMALL);
    int y = RaceViewPlace::REFUSAL_Y + text_height(dataFont(FNT_HEADLINE)) + 4;
    drawShadowedNotice(bmp, font, PAGE_CENTRE_X, y, why);
}

void drawRaceView(BITMAP* bmp, const RaceState& race, int camX)
{
    if (race.finishX > 0) {
        drawFinishFlag(bmp, race.finishX, camX);
        if (race.levelUnderWay)
            drawProgressStrip(bmp, race.finishX, race.pirateX, race.lepX);
    }
    if (!race.levelUnderWay)
        return;
    if (gameSpeed() != 100)
        gameSpeedLine(bmp);
    if (race.countdown > 0) {
        char text[40];
        snprintf(text, sizeof text, caption(CAPTION_LEVEL), race.level);
        captionText(bmp, RaceViewPlace::LEVEL_Y, text);
    }
    if (race.paused && !race.ingameMenu)
        captionText(bmp, RaceViewPlace::PAUSED_Y, caption(CAPTION_PAUSED));
    // The race is lost from the moment he is home; the menu hides it, as R
    // does not act under the menu.
    if (race.gameState == STATE_LEP_FINISHED && !race.ingameMenu) {
        captionText(bmp, RaceViewPlace::LEP_HOME_Y, caption(CAPTION_LEP_HOME));
        drawCentred(bmp, dataFont(FNT_SMALL), RaceViewPlace::RETRY_KEY_Y, black(),
                    caption(CAPTION_RETRY_KEY));
    }
}

void TextBoxes::add(int x, int y, int width, int height)
{
    if (count < MOST)
        boxes[count++] = {x, y, width, height};
}

void TextBoxes::keep(BITMAP* page)
{
    // The copy is reused from frame to frame and made anew only when the page's size differs.
    if (!kept || kept->w != page->w || kept->h != page->h) {
        if (kept)
            destroy_bitmap(kept);
        kept = create_bitmap_ex(bitmap_color_depth(page), page->w, page->h);
    }
    for (int i = 0; i < count; i++)
        blit(page, kept, boxes[i].x, boxes[i].y, boxes[i].x, boxes[i].y, boxes[i].w, boxes[i].h);
}

void TextBoxes::putBack(BITMAP* page) const
{
    // Before the first keep there is no copy, and nothing is drawn.
    for (int i = 0; kept && i < count; i++)
        blit(kept, page, boxes[i].x, boxes[i].y, boxes[i].x, boxes[i].y, boxes[i].w, boxes[i].h);
}
