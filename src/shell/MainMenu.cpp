/*
 * Draws the main menu from a RaceState and turns a step's input into a level start, a language
 * switch or the quit state. The step changes selected and gameState, and raceState carries the
 * globals back to the drawing.
 */
#include "shell/MainMenu.h"

#include "shell/SavedChoices.h"
#include "shell/Frame.h"
#include "shell/MenuList.h"
#include "shell/Music.h"
#include "shell/RaceView.h"
#include "shell/LevelChoice.h"
#include "shell/main.h"
#include "world/DataObjects.h"
#include "world/Phrases.h"
#include "world/Page.h"
#include "world/Palette.h"

// Indexed by MainMenuEntry: an entry's place here is its row on the page and the value
// mainMenuStep compares with selected.
static const int menuEntryPhrase[MENU_ENTRIES] = {PHRASE_PLAY, PHRASE_LANGUAGE_SWITCH,
                                                  PHRASE_QUIT};

void drawMainMenu(BITMAP* page, const RaceState& race)
{
    const TextTarget texts = {page, nullptr};
    blit(dataBitmap(BMP_MENU), page, 0, 0, 0, 0, PAGE_W, PAGE_H);
    if (*race.levelRefusal)
        drawLevelRefusal(page, race.levelRefusal);
    drawMenuEntries(texts, menuEntryPhrase, 390, race.menuEntry);
    textLeft(texts, FNT_SMALL, 30, 560, headlineRed(), phrases[PHRASE_HELP]);
    textLeft(texts, FNT_SMALL, 650, 540, black(), phrases[PHRASE_CREDIT_EVENT]);
    textLeft(texts, FNT_SMALL, 650, 560, black(), phrases[PHRASE_CREDIT_AUTHOR]);
    drawLevelChoice(page, race);
}

void mainMenuStep(const StepActions& actions)
{
    // Runs ahead of the latch test, which returns early on a step without UP, DOWN or ENTER.
    levelChoiceStep(raceState(), actionPressedAnew(ACTION_LEFT), actionPressedAnew(ACTION_RIGHT));
    if (!menuKeyPressed(actions, LATCH_MAIN_MENU, &selected))
        return;
    playDataSample(SND_CLICK);
    if (!actions.held(ACTION_CONFIRM))
        return;
    if (selected == MENU_PLAY) {
        // A level other than 0 goes straight to the race. The return stands outside the inner
        // test, so a refused level does not fall through to level 1 and its story.
        if (int level = levelPlayStarts(raceState())) {
            if (startLevel(level))
                startMusic();
            return;
        }
        if (startLevel(1, STATE_STORY))
            startMusic();
    } else if (selected == MENU_LANGUAGE) {
        switchLanguage();
        languageSwitched();
    } else {
        gameState = STATE_QUIT;
    }
}

void menuGraphics()
{
    drawMainMenu(backgr, raceState());
    pageFlipping();
}

void menuLogic()
{
    mainMenuStep(playerActions());
}
