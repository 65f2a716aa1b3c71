#include "shell/Frame.h"

#include "shell/GameWindow.h"
#include "shell/OptionsScreen.h"
#include "shell/Present.h"
#include "shell/RaceView.h"
#include "shell/Snapshot.h"
#include "shell/main.h"
#include "world/DataObjects.h"

bool videoPages = true;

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
    beforeFrameShown(backgr, raceState());
    drawOptionsOverlay(backgr, raceState());
    if (videoPages)
        show_video_bitmap(backgr);
    else
        presentPage(backgr);
    sendFrame();
    curPage = (curPage + 1) % 2;
    backgr = page[curPage];
}
