/*
 * Keeps one chosen level number for the main menu and passes it through startableLevel both when
 * it is stepped and when it is read. levelChoiceStep changes it, while levelPlayStarts and
 * drawLevelChoice read it through chosenStartLevel, so the level drawn and the level started
 * agree. Without records in use, the choice neither moves nor shows, and Play gets 0.
 */
#include "shell/LevelChoice.h"

#include <cstdio>

#include "shell/MenuEntries.h"
#include "shell/RaceRecords.h"
#include "shell/RaceView.h"
#include "world/DataObjects.h"
#include "world/Page.h"
#include "world/Palette.h"
#include "world/Phrases.h"

namespace {

// Play's line on the main menu, which the choice stands beside.
const int playY = 390;

int chosenLevel = 1;

int levelsReached()
{
    return currentRecords().retReached();
}

} // namespace

void resetLevelChoice()
{
    chosenLevel = 1;
}

void levelChoiceStep(const RaceState& race, bool left, bool right)
{
    if ((!left && !right) || !recordsInUse())
        return;
    if (race.menuEntry != MENU_PLAY || levelsReached() <= 1 || race.levelPicture)
        return;
    // Left wins when both are pressed in one step: from level 3 the candidate is 2.
    int step = left ? -1 : 1;
    int chosen = startableLevel(chosenLevel + step, levelsReached(), race.levels);
    // A step that startableLevel turns back into the same level stays silent.
    if (chosen != chosenLevel)
        playDataSample(SND_CLICK);
    chosenLevel = chosen;
}

int levelPlayStarts(const RaceState& race)
{
    if (!recordsInUse() || chosenStartLevel(race) <= 1)
        return 0;
    return chosenStartLevel(race);
}

void drawLevelChoice(BITMAP* bmp, const RaceState& race)
{
    if (!recordsInUse())
        return;
    if (levelsReached() <= 1 || race.levelPicture)
        return;
    char level[60], line[80];
    std::snprintf(level, sizeof level, caption(CAPTION_LEVEL), chosenStartLevel(race));
    std::snprintf(line, sizeof line, "< %s >", level);
    FONT* headline = dataFont(FNT_HEADLINE);
    FONT* small = dataFont(FNT_SMALL);
    // Beside Play, on the middle of its line.
    int x = PAGE_CENTRE_X + text_length(headline, phrases[PHRASE_PLAY]) / 2 + 24;
    // Half the height difference centres the small text on Play's line: heights 40 and 20 give y =
    // 400.
    int y = playY + (text_height(headline) - text_height(small)) / 2;
    int colour = race.menuEntry == MENU_PLAY ? headlineRed() : black();
    textprintf_ex(bmp, small, x, y, colour, -1, "%s", line);
}

int chosenStartLevel(const RaceState& race)
{
    if (race.levelPicture)
        return 1;
    return startableLevel(chosenLevel, currentRecords().retReached(), race.levels);
}
