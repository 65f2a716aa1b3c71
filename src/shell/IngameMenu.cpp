/*
 * Draws the menu over a level and, once an entry is confirmed, resumes the race, restarts the
 * level or leaves for the main menu.
 */
#include "shell/IngameMenu.h"

#include "shell/MenuList.h"
#include "shell/main.h"
#include "world/DataObjects.h"
#include "world/Phrases.h"
#include "world/Page.h"
#include "world/Palette.h"

static const int ingameEntryPhrase[MENU_ENTRIES] = {PHRASE_CONTINUE, PHRASE_RESTART_LEVEL,
                                                    PHRASE_BACK_TO_MENU};

void ingameMenuGraphics(const TextTarget& texts, int selected)
{
    int veil = menuVeil();
    // Every second line is drawn, so the scene shows through; a measuring frame skips the loop.
    for (int y = 0; !texts.measured && y < PAGE_H; y += 2)
        line(texts.page, 0, y, PAGE_W, y, veil);
    drawMenuEntries(texts, ingameEntryPhrase, 300, selected);
}

void comeBackToMainMenu()
{
    gameState = STATE_MENU;
    setLatch(LATCH_MAIN_MENU);
}

void ingameMenuStep(const StepActions& actions)
{
    // The menu keys are read first, as they may change selected without any confirmation.
    if (!menuKeyPressed(actions, LATCH_INGAME_MENU, &selected) || !actions.held(ACTION_CONFIRM))
        return;
    if (selected == INGAME_CONTINUE) {
        ingameMenu = false;
        paused = false;
    } else if (selected == INGAME_RESTART_LEVEL) {
        restartLevel();
    } else {
        comeBackToMainMenu();
    }
}

void ingameMenuLogic()
{
    ingameMenuStep(playerActions());
}
