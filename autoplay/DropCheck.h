// DropCheck: the places where the drop after a fall is a trap. The pirate
// is made to fall out of the level with the view at each column in turn, in
// the game itself through the step runner, so the camera catches him and
// puts him back at the top of the view as it always does and then swings
// back to fetch him. He should land on a cloud with room to act, whether
// the player then holds Right, nothing or Left; each place where he falls
// out again within two seconds with one of those is a trap. The step
// runner must have been started.
#ifndef DROPCHECK_H
#define DROPCHECK_H

#include <vector>

enum DropInput { DROP_HOLD_RIGHT, DROP_HOLD_NOTHING, DROP_HOLD_LEFT };

// How long a drop must keep the pirate in the level: two seconds of steps.
const int dropGraceSteps = 67;

struct DropTrap {
    int column;       // where the drop put the pirate back (his centre's cell)
    DropInput input;  // what the player held from the fall on
    int steps;        // steps from the drop to the next fall
};

// Every trap of level `level` (1 to LEVEL_COUNT), column by column, each with the
// three inputs in order; with mapFile given, that picture replaces the
// level's own.
std::vector<DropTrap> findDropTraps(int level, const char* mapFile = nullptr);

// The input's name in a report: "Right", "nothing", "Left".
const char* dropInputName(DropInput input);

#endif
