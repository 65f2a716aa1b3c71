// A frame's designed texts and the flip that shows a finished page.
#ifndef FRAME_H
#define FRAME_H

#include <allegro.h>

class TextBoxes;

// Where the designed texts of a frame go: onto the page, or, while the frame
// measures (measured set), not drawn at all but noted as the boxes they will
// cover, so that what the game adds keeps out of them.
struct TextTarget {
    BITMAP* page;
    TextBoxes* measured;
};

void designedText(const TextTarget& target, FONT* font, int x, int y, int colour,
                  const char* text);
// Centred on x as Allegro centres, y its top; a font of data.dat.
void textCentre(const TextTarget& target, int fontIndex, int x, int y, int colour,
                const char* text);
void textLeft(const TextTarget& target, int fontIndex, int x, int y, int colour,
              const char* text);

// True when both pages live in video memory and are shown by flipping; false
// when the driver has no second video page and finished frames are copied.
// Set where the pages are made.
extern bool videoPages;

// The two pages drawn on in turn; backgr is the one being drawn.
extern BITMAP* page[2];
extern int curPage;
extern BITMAP* backgr;
// Both pages made (video pages where the screen is the page's size), or false.
bool createPages();
// Both pages black, drawing on the first.
void clearPages();
// After a change of screen mode.
void remakePages();

// Shows backgr, with the Options screen and any notice over it, and turns
// drawing to the other page.
void pageFlipping();

#endif
