/*
 * Advances the game by hand, with input written to Allegro's key array. Holding, tapping and
 * running until a state all go through driverStep, the one place that counts steps, so calls after
 * the game has quit add nothing. driverStartup comes first and resets the count.
 */
#include "driver.h"

#include <allegro.h>

#include "main.h"

static long stepsRun = 0;

bool driverStartup(const char* datafilePath)
{
    if (!headlessStartup(datafilePath))
        return false;
    driverReleaseKeys();
    stepsRun = 0;
    return true;
}

void driverReleaseKeys()
{
    for (int k = 0; k < KEY_MAX; k++)
        key[k] = 0;
}

void driverSetKeys(std::initializer_list<int> keys)
{
    driverReleaseKeys();
    for (int k : keys)
        key[k] = 1;
}

void driverStep(bool draw)
{
    if (gameState == -1)
        return;
    if (draw)
        drawFrame();
    logicStep();
    stepsRun++;
}

void driverHold(std::initializer_list<int> keys, int steps, bool draw)
{
    driverSetKeys(keys);
    for (int i = 0; i < steps; i++)
        driverStep(draw);
}

void driverTap(std::initializer_list<int> keys, bool draw)
{
    driverHold(keys, 1, draw);
    driverHold({}, 1, draw);
}

// The state is tested before each step, so one already reached returns true with no step run.
bool driverRunUntilState(int state, int maxSteps, bool draw)
{
    for (int i = 0; i < maxSteps && gameState != state; i++)
        driverStep(draw);
    return gameState == state;
}

long driverStepCount()
{
    return stepsRun;
}
