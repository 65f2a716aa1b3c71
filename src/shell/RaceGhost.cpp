/*
 * Keeps two runs of a level, the best one and the one being recorded, and draws the best as a
 * ghost at the step the race has reached. A level start empties both, so the best run has to be
 * filled in after ghostLevelStarted, not before. Recording goes on whether or not the ghost is
 * shown.
 */
#include "shell/RaceGhost.h"

#include "characters/Actor.h"
#include "shell/Snapshot.h"
#include "world/Phrases.h"

namespace {

// Until useGhost(true) is called nothing is drawn, even with the switch on.
bool inUse = false;
bool ghostOn = true;
GhostRun ghost;     // the best run when the level started
GhostRun run;       // the run under way, up to the pirate's crossing
// Never destroyed, as the animations' frames are not: they outlive Allegro.
GhostFrames& ghostFrames = *new GhostFrames;

const char* const switchTexts[2][2] = {
    {"Ghost on", "Fantome visible"},
    {"Ghost off", "Fantome cache"},
};

const char* switchText(bool on)
{
    // Any language but French reads the English column; off in French is switchTexts[1][1],
    // "Fantome cache".
    return switchTexts[on ? 0 : 1][phrases == french ? 1 : 0];
}

} // namespace

bool ghostShown()
{
    return ghostOn;
}

void setGhostShown(bool on)
{
    ghostOn = on;
}

void startWithGhost(bool on)
{
    ghostOn = on;
}

bool ghostKeyStep(bool pressedAnew, bool recordsInUse)
{
    if (!pressedAnew || !recordsInUse)
        return false;
    setGhostShown(!ghostOn);
    showNotice(switchText(ghostOn));
    return true;
}

void useGhost(bool on)
{
    inUse = on;
}

void ghostLevelStarted()
{
    run.init();
    ghost.init();
}

GhostRun& bestRunToFill()
{
    return ghost;
}

void recordGhostStep(Actor& pirate)
{
    run.record(pirate.retPos().retXAsPos(), pirate.retPos().retYAsPos(),
               pirate.retAnim().retCurrentFrame(), pirate.retFacingLeft());
}

const GhostRun& recordedRun()
{
    return run;
}

void drawGhost(BITMAP* bmp, const RaceState& race, int camX, int camY)
{
    // The pirate is dereferenced below for his animation and size, so a null one must stop here.
    if (!inUse || !ghostOn || !race.levelUnderWay || !race.pirate)
        return;
    const GhostSample* sample = ghost.at(race.runSteps);
    if (!sample)
        return;
    ghostFrames.create(race.pirate->retAnim());
    ghostFrames.draw(bmp, *sample, race.pirate->retWidth(), race.pirate->retHeight(), camX, camY);
}

const GhostRun& currentGhost()
{
    return ghost;
}
