#include "shell/ScreenView.h"

#include "shell/LevelFlow.h"

StepActions playerActions()
{
    return {actionHeld, latchedPress};
}

RaceSight raceSight()
{
    return {gameState, ingameMenu, selected, storyFrame, curLevel, nLevels, countdown,
            sx, sy, levelRefusal().c_str(), &testActor, &curMap, &lep};
}
