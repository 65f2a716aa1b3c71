/*
 * Drives the game's main loop one pass at a time. Holding, tapping and running to a state all go
 * through runnerStep, and each key setter clears the whole key array first, so new keys replace
 * the old ones.
 */
#include "StepRunner.h"

#include <allegro.h>

#include "Bot.h"
#include "input/Actions.h"
#include "input/Controller.h"
#include "shell/Loop.h"
#include "shell/Screens.h"
#include "shell/main.h"

static long stepsRun = 0;
static PassParts parts = headlessPassParts();

void runnerUsePassParts(const PassParts& used)
{
    parts = used;
}

bool runnerStartup(const char* datafilePath)
{
    if (!headlessStartup(datafilePath))
        return false;
    runnerReleaseKeys();
    // Only the count restarts: parts handed to runnerUsePassParts stay in use.
    stepsRun = 0;
    return true;
}

void runnerReleaseKeys()
{
    for (int k = 0; k < KEY_MAX; k++)
        key[k] = 0;
}

void runnerSetBotKeys(const BotKeys& keys)
{
    runnerReleaseKeys();
    key[actionDefaultKey(ACTION_LEFT)] = keys.left;
    key[actionDefaultKey(ACTION_RIGHT)] = keys.right;
    key[actionDefaultKey(ACTION_UP)] = keys.up;
}

void runnerSetKeys(std::initializer_list<int> keys)
{
    runnerReleaseKeys();
    for (int k : keys)
        key[k] = 1;
}

void runnerStep(bool draw)
{
    // Leaves before the count, so after quitting stepsRun can lag behind the steps asked for.
    if (gameState == STATE_QUIT)
        return;
    // The clock stands still without a timer: every step is due at once.
    runPass(parts, draw, msec);
    stepsRun++;
}

void runnerHold(std::initializer_list<int> keys, int steps, bool draw)
{
    // Set even when steps is 0.
    runnerSetKeys(keys);
    for (int i = 0; i < steps; i++)
        runnerStep(draw);
}

void runnerTap(std::initializer_list<int> keys, bool draw)
{
    runnerHold(keys, 1, draw);
    runnerHold({}, 1, draw);
}

bool runnerRunUntilState(int state, int maxSteps, bool draw)
{
    // Tested before each step: a state already reached runs none.
    for (int i = 0; i < maxSteps && gameState != state; i++)
        runnerStep(draw);
    return gameState == state;
}

long runnerStepCount()
{
    return stepsRun;
}
