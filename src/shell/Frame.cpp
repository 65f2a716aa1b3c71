#include "shell/Frame.h"

#include "shell/ScreenSend.h"
#include "shell/OptionsScreen.h"
#include "shell/Present.h"
#include "shell/RaceView.h"
#include "shell/Snapshot.h"
#include "shell/LevelFlow.h"
#include "shell/Shutdown.h"
#include "world/Page.h"
#include "world/DataObjects.h"

bool videoPages = true;

BITMAP* page[2] = {nullptr, nullptr};
int curPage = 0;
BITMAP* backgr = nullptr;

void clearPages()
{
    for (BITMAP* p : page)
        rectfill(p, 0, 0, PAGE_W - 1, PAGE_H - 1, 0);
    curPage = 0;
    backgr = page[0];
}

// Two pages in video memory where the driver has them on an 800 by 600
// screen. X11's windowed driver hands out the screen once and then nothing,
// and on a larger screen it would hand out parts of the screen itself; there
// both pages are memory bitmaps and the present step shows each finished one.
bool createPages()
{
    videoPages = false;
    if (SCREEN_W == PAGE_W && SCREEN_H == PAGE_H) {
        page[0] = create_video_bitmap(PAGE_W, PAGE_H);
        page[1] = create_video_bitmap(PAGE_W, PAGE_H);
        videoPages = page[0] && page[1];
    }
    if (!videoPages) {
        page[0] = create_bitmap(PAGE_W, PAGE_H);
        page[1] = create_bitmap(PAGE_W, PAGE_H);
    }
    return page[0] && page[1];
}

// After a change of screen mode. Memory pages outlive it: the last finished
// page is shown again at once, so the new screen never stays black. Video
// pages are gone with the old mode and are made again.
void remakePages()
{
    screenChanged();
    if (!videoPages) {
        presentPage(page[1 - curPage]);
        return;
    }
    if (!createPages())
        startupFailure("Error allocating video memory");
    clearPages();
}


void designedText(const TextTarget& target, FONT* font, int x, int y, int colour,
                  const char* text)
{
    if (target.measured)
        target.measured->add(x, y, text_length(font, text), text_height(font));
    else
        textout_ex(target.page, font, text, x, y, colour, -1);
}

void textCentre(const TextTarget& target, int fontIndex, int x, int y, int colour,
                const char* text)
{
    FONT* font = dataFont(fontIndex);
    designedText(target, font, x - text_length(font, text) / 2, y, colour, text);
}

void textLeft(const TextTarget& target, int fontIndex, int x, int y, int colour,
              const char* text)
{
    designedText(target, dataFont(fontIndex), x, y, colour, text);
}

void pageFlipping()
{
    const RaceState race = raceState();
    beforeFrameShown(backgr, race);
    drawOptionsOverlay(backgr, race);
    if (videoPages)
        show_video_bitmap(backgr);
    else
        presentPage(backgr);
    sendFrame();
    curPage = (curPage + 1) % 2;
    backgr = page[curPage];
}
