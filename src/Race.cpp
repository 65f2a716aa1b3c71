/*
 * Runs one level as a race with no one at the keyboard, choosing the keys before each logic step
 * and noting the step at which the pirate and lep are done. raceLevel works on the game's own
 * globals (curLevel, gameState, curMap, testActor, key), so races must run one after another.
 * raceMargin turns a result into one number.
 */
#include "Race.h"

#include <cstdlib>

#include "Bot.h"
#include "driver.h"
#include "main.h"

namespace {

const int maxSteps = 4000;

void pressKeys(RacePlayer player, Bot& bot)
{
    if (player == PLAYER_NAIVE) {
        driverSetKeys({KEY_RIGHT, KEY_UP});
        return;
    }
    BotKeys keys = bot.move(testActor, curMap, sx, scrollSpeed);
    driverReleaseKeys();
    key[KEY_LEFT] = keys.left;
    key[KEY_RIGHT] = keys.right;
    key[KEY_UP] = keys.up;
}

} // namespace

int raceMargin(const RaceResult& result)
{
    // Tested first, so a race that neither ended counts as -4000. Pirate 1500 against lep 1620
    // gives 120: above zero, the pirate was done sooner.
    if (result.pirateSteps < 0)
        return -maxSteps;
    if (result.lepSteps < 0)
        return maxSteps;
    return result.lepSteps - result.pirateSteps;
}

RaceResult raceLevel(int level, RacePlayer player, const char* mapFile)
{
    RaceResult result = {true, false, -1, -1, 0, 0, 0};
    std::srand(0);
    curLevel = level;
    gameStart();
    if (mapFile) {
        curMap.init();
        result.loaded = curMap.create(mapFile, "anims.txt");
    }
    gameState = 1;
    // The first step goes without keys: the pirate keeps his ground flags
    // from the race before, and this step's landing test settles them.
    driverHold({}, countdownLength + 1);
    Bot bot;
    // Starts at 2 because the hold above already took the first step after the countdown.
    for (int n = 2; n <= maxSteps && (result.pirateSteps < 0 || result.lepSteps < 0); n++) {
        pressKeys(player, bot);
        driverStep();
        if (result.pirateSteps < 0 && (gameState == 2 || gameState == 4)) {
            result.pirateSteps = n;
            result.won = gameState == 2;
            result.speedLevel = testActor.retSpeedLevel();
            result.jumpLevel = testActor.retJumpLevel();
        }
        if (result.lepSteps < 0 && gameState != 1 && lep.retSpeed() == 0.0f)
            result.lepSteps = n;
    }
    result.falls = fallsCaught;
    // Still unset when the steps ran out: the levels are then taken as they stand now.
    if (result.pirateSteps < 0) {
        result.speedLevel = testActor.retSpeedLevel();
        result.jumpLevel = testActor.retJumpLevel();
    }
    driverReleaseKeys();
    return result;
}
