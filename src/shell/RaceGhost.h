// RaceGhost: the best run of a level drawn as a translucent pirate under the
// real one, and the run under way recorded step by step until the pirate
// crosses, to become the ghost once it is the best. Where the runs are kept
// is the records' business (RaceRecords), which hands the ghost its level's
// best run at each start; it reads no random numbers and changes nothing of
// the game's own state.
#ifndef RACEGHOST_H
#define RACEGHOST_H

#include <allegro.h>

#include "characters/Ghost.h"
#include "shell/RaceState.h"

// The ghost's switch: on by default; the G key and the Options screen set it.
// The caller keeps the choice in the settings.
bool ghostShown();
void setGhostShown(bool on);
// The settings' value at start-up.
void startWithGhost(bool on);
// G, pressed anew in this step: switches the ghost where records are in use
// and says so for a second. True when it switched.
bool ghostKeyStep(bool pressedAnew, bool recordsInUse);

// The records in use or not: without them no ghost is drawn.
void useGhost(bool inUse);
// A level starts: no best run yet, the recording empty.
void ghostLevelStarted();
// The best run of the level as the records keep it, to be filled.
GhostRun& bestRunToFill();
// A world step of the race before the pirate's crossing: his place kept.
void recordGhostStep(Actor& pirate);
// The run recorded up to the pirate's crossing.
const GhostRun& recordedRun();

// Before the pirate, at the camera's place, as the best run was after as
// many world steps as race.runSteps.
void drawGhost(BITMAP* bmp, const RaceState& race, int camX, int camY);

// The ghost shown in the run under way.
const GhostRun& currentGhost();

#endif
