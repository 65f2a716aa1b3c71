/*
 * Draws a three-entry menu and moves its selection; the caller owns selected and acts on a
 * confirmed entry itself.
 */
#include "shell/MenuList.h"

#include "world/DataObjects.h"
#include "world/Page.h"
#include "world/Palette.h"
#include "world/Phrases.h"

void drawMenuEntries(const TextTarget& target, const int entryPhrase[MENU_ENTRIES], int firstY,
                     int selected)
{
    for (int i = 0; i < MENU_ENTRIES; i++)
        textCentre(target, FNT_HEADLINE, PAGE_CENTRE_X, firstY + 70 * i, black(),
                   phrases[entryPhrase[i]]);
    textCentre(target, FNT_HEADLINE, PAGE_CENTRE_X + 1, firstY + 1 + 70 * selected,
               headlineRed(), phrases[entryPhrase[selected]]);
}

bool menuKeyPressed(const StepActions& actions, Latch latch, int* selected)
{
    if (!actions.pressedOnce(latch, {ACTION_UP, ACTION_DOWN, ACTION_CONFIRM}))
        return false;
    // UP wins when both are held; ENTER alone moves nothing but still returns true. UP from 0
    // gives -1, which becomes 2; DOWN from 2 gives 3, which becomes 0.
    if (actions.held(ACTION_UP))
        (*selected)--;
    else if (actions.held(ACTION_DOWN))
        (*selected)++;
    if (*selected < 0)
        *selected = MENU_ENTRIES - 1;
    if (*selected > MENU_ENTRIES - 1)
        *selected = 0;
    return true;
}
