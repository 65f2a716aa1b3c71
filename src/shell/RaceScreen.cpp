#include "shell/RaceScreen.h"

#include <cstdio>

#include "shell/Frame.h"
#include "shell/IngameMenu.h"
#include "shell/RaceView.h"
#include "shell/RaceGhost.h"
#include "shell/RaceRecords.h"
#include "shell/RetryKey.h"
#include "shell/VictoryScreen.h"
#include "shell/main.h"
#include "world/DataObjects.h"
#include "world/Phrases.h"
#include "world/Page.h"
#include "world/Palette.h"

static void levelEndTexts(const TextTarget& texts, const RaceState& race)
{
    const char* headline = phrases[race.gameState == STATE_WON ? PHRASE_WON : PHRASE_LOST];
    textCentre(texts, FNT_HEADLINE, PAGE_CENTRE_X, 200, shadow(), headline);
    textCentre(texts, FNT_HEADLINE, PAGE_CENTRE_X + 1, 201, headlineRed(), headline);
    textCentre(texts, FNT_SMALL, PAGE_CENTRE_X, 300, black(), phrases[PHRASE_HIT_SPACE]);
}

// 6 only for the very first countdown value, then 5 down to 1.
static void countdownTexts(const TextTarget& texts, int countdown)
{
    textCentre(texts, FNT_HEADLINE, PAGE_CENTRE_X, 270, shadow(), phrases[PHRASE_GO]);
    char digit[16];
    std::snprintf(digit, sizeof digit, "%d", countdown / 30 + 1);
    textCentre(texts, FNT_COUNTDOWN, PAGE_CENTRE_X, 300, shadow(), digit);
}

static void headsUpLine(const TextTarget& texts, const RaceState& race)
{
    char line[400];
    std::snprintf(line, sizeof line, "%s %d / %d %s", phrases[PHRASE_RANSOM],
                  (race.level - 1) * ransomPerLevel, race.levels * ransomPerLevel,
                  phrases[PHRASE_DOUBLOONS]);
    const int colours[2] = {shadow(), ransomOrange()};
    for (int i = 0; i < 2; i++)
        textLeft(texts, FNT_SMALL, 10 + i, 10 + i, colours[i], line);
}

// The designed texts over the level scene, in their order; the in-game
// menu's veil lies between the heads-up line and its entries.
static void levelTexts(const TextTarget& texts, const RaceState& race)
{
    if (race.gameState == STATE_WON || race.gameState == STATE_LOST)
        levelEndTexts(texts, race);
    if (race.countdown > 0)
        countdownTexts(texts, race.countdown);
    headsUpLine(texts, race);
    if (race.ingameMenu)
        ingameMenuGraphics(texts, race.menuEntry);
    if (race.gameState == STATE_VICTORY)
        displayWin(texts);
}

// What the game adds to the designed scene: drawn over the level and kept
// out of the boxes of the designed texts, which are drawn over it; the race
// view is kept out of the results' panel too.
static void levelAdditions(BITMAP* page, const RaceState& race, int camX)
{
    static TextBoxes texts, results;
    texts.clear();
    levelTexts({page, &texts}, race);
    results.clear();
    noteRaceResults(&results, race);
    texts.keep(page);
    results.keep(page);
    drawRaceView(page, race, camX);
    results.putBack(page);
    drawRaceResults(page, race);
    texts.putBack(page);
}

void drawRace(BITMAP* page, const RaceState& race)
{
    int camX = int(race.sx);
    int camY = int(race.sy);
    clear_to_color(page, skyBlue());
    race.map->drawSun(page, camX, camY);
    race.lep->draw(page, camX, camY);
    drawGhost(page, race, camX, camY);
    race.pirate->draw(page, camX, camY);
    race.map->draw(page, camX, camY);
    levelAdditions(page, race, camX);
    levelTexts({page, nullptr}, race);
}

void raceStep(const StepActions& actions)
{
    if (ingameMenu)
        ingameMenuStep(actions);
    if (retryKeyRequest(raceState(), actionPressedAnew(ACTION_RETRY)) == RETRY_RESTART)
        restartLevel();
    logicLoop();
}

void graphicsLoop()
{
    drawRace(backgr, raceState());
    pageFlipping();
}
