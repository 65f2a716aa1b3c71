#include "shell/VictoryScreen.h"

#include "shell/IngameMenu.h"
#include "shell/main.h"
#include "world/DataObjects.h"
#include "world/Phrases.h"
#include "world/Page.h"
#include "world/Palette.h"

void displayWin(const TextTarget& texts)
{
    textCentre(texts, FNT_HEADLINE, PAGE_CENTRE_X, 270, headlineRed(), phrases[PHRASE_VICTORY]);
    textCentre(texts, FNT_HEADLINE, PAGE_CENTRE_X, 310, headlineRed(), phrases[PHRASE_THANKS]);
    textCentre(texts, FNT_SMALL, PAGE_CENTRE_X, 570, black(), phrases[PHRASE_HIT_SPACE]);
}

void victoryStep(const StepActions& actions)
{
    // Its latch starts set, so the SPACE that won the last level must be
    // released first.
    if (actions.pressedOnce(LATCH_VICTORY, {ACTION_CONTINUE}))
        comeBackToMainMenu();
}

void moveWin()
{
    victoryStep(playerActions());
}
