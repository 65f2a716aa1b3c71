#include "DropCheck.h"

#include <allegro.h>

#include <cstdlib>

#include "StepRunner.h"
#include "movement/Camera.h"
#include "shell/main.h"

namespace {

// The view's left edge, before the step that catches the fall, that puts
// the pirate's centre back in the middle of `column`.
float viewBeforeDrop(int column, int pirateWidth)
{
    float putBackX = float(column * Map::CELL + Map::CELL / 2);
    return putBackX - float(pirateWidth - Camera::RESPAWN_OFFSET) - Camera::NORMAL_SPEED;
}

bool viewCanBeThere(float x)
{
    return x >= 0 && x <= Camera::LEVEL_WIDTH - Camera::VIEW_WIDTH - Camera::NORMAL_SPEED;
}

void holdInput(DropInput input)
{
    if (input == DROP_HOLD_RIGHT)
        runnerSetKeys({KEY_RIGHT});
    else if (input == DROP_HOLD_LEFT)
        runnerSetKeys({KEY_LEFT});
    else
        runnerReleaseKeys();
}

// The level fresh from its start with the race under way; the view and the
// pirate where the level's start put them.
bool startFresh(int level, const char* mapFile)
{
    std::srand(0);
    startLevel(level);
    bool loaded = true;
    if (mapFile) {
        curMap.init();
        loaded = curMap.create(mapFile, "anims.txt");
    }
    countdown = 0;
    return loaded;
}

// Steps from the drop to the next fall, or 0 when none comes in time. The
// pirate falls out from under the view as it scrolls at its normal speed.
int stepsToFallAgain(int level, const char* mapFile, float viewX, DropInput input)
{
    if (!startFresh(level, mapFile))
        return 0;
    sx = viewX;
    scrollSpeed = Camera::NORMAL_SPEED;
    float belowTheLevel = float(Camera::FALL_LIMIT + testActor.retHeight());
    testActor.setPos(makeVector2(viewX + Camera::LOOK_AHEAD / 2, belowTheLevel, -1));
    testActor.setVel(makeVector2(0, 0, -1));
    holdInput(input);
    runnerStep(false);
    int dropped = fallsCaught;
    for (int step = 1; step <= dropGraceSteps; step++) {
        runnerStep(false);
        if (fallsCaught > dropped)
            return step;
    }
    return 0;
}

} // namespace

std::vector<DropTrap> findDropTraps(int level, const char* mapFile)
{
    std::vector<DropTrap> traps;
    startFresh(level, mapFile);
    for (int column = 0; column < Map::COLUMNS; column++) {
        float viewX = viewBeforeDrop(column, testActor.retWidth());
        if (!viewCanBeThere(viewX))
            continue;
        for (DropInput input : {DROP_HOLD_RIGHT, DROP_HOLD_NOTHING, DROP_HOLD_LEFT}) {
            int steps = stepsToFallAgain(level, mapFile, viewX, input);
            if (steps > 0)
                traps.push_back({column, input, steps});
        }
    }
    runnerReleaseKeys();
    return traps;
}

const char* dropInputName(DropInput input)
{
    switch (input) {
    case DROP_HOLD_RIGHT:
        return "Right";
    case DROP_HOLD_LEFT:
        return "Left";
    default:
        return "nothing";
    }
}
