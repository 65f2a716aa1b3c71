#include "shell/Screens.h"

#include "shell/MainMenu.h"
#include "shell/OptionsScreen.h"
#include "shell/Frame.h"
#include "shell/RaceScreen.h"
#include "shell/RaceGhost.h"
#include "shell/RaceRecords.h"
#include "shell/SavedChoices.h"
#include "shell/Snapshot.h"
#include "shell/StoryScreen.h"
#include "shell/VictoryScreen.h"
#include "shell/LevelFlow.h"

static const Screen mainMenuScreen = {mainMenuStep, drawMainMenu};
static const Screen storyScreen = {storyStep, drawStory};
static const Screen raceScreen = {raceStep, drawRace};
// The victory texts lie over the won level's scene, which stays frozen.
static const Screen victoryScreen = {victoryStep, drawRace};

// By gameState from STATE_MENU to STATE_VICTORY.
static const Screen* const screens[] = {
    &mainMenuScreen,  // STATE_MENU
    &raceScreen,      // STATE_RACE
    &raceScreen,      // STATE_WON
    &raceScreen,      // STATE_LEP_FINISHED
    &raceScreen,      // STATE_LOST
    &storyScreen,     // STATE_STORY
    &victoryScreen,   // STATE_VICTORY
};

const Screen& screenFor(int state)
{
    const int count = int(sizeof screens / sizeof screens[0]);
    if (state < STATE_MENU || state >= STATE_MENU + count)
        return raceScreen;
    return *screens[state - STATE_MENU];
}

void drawFrame()
{
    screenFor(gameState).draw(backgr, raceState());
    pageFlipping();
}

// F12 and G act on every screen but while the Options screen waits for a
// key; the Options screen, while open, takes the step from the screen under it.
void logicStep()
{
    if (!optionsScreenWantsKey()) {
        snapshotStep();
        if (ghostKeyStep(actionPressedAnew(ACTION_GHOST), recordsInUse()))
            ghostSwitched();
    }
    if (optionsStep(raceState()))
        return;
    screenFor(gameState).step(playerActions());
}
