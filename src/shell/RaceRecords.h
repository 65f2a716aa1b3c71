// RaceRecords: the records of each level (Records) as the shell shows them:
// the time and margin of a won level and "New record!", the best time after a
// lost one, the levels reached; and where the best runs the ghost shows
// (RaceGhost) are kept. Drawn over the designed frame in a place of its own,
// reads no random numbers and changes nothing of the game's own state. Off
// until the game (or a test) puts the records in use, so the tools and the
// races play the designed game alone.
#ifndef RACERECORDS_H
#define RACERECORDS_H

#include <allegro.h>

#include <string>

#include "files/Records.h"
#include "shell/RaceState.h"
#include "shell/RaceView.h"

// The records kept in directory (records.cfg and ghosts/ there), loaded now;
// an unreadable or damaged file is named on stderr and play goes on.
void useRecordsFile(const std::string& directory);
// The records and ghosts kept in memory only, starting empty.
void useRecordsInMemory();
// No records at all (the designed game).
void stopUsingRecords();
bool recordsInUse();
const RecordBook& currentRecords();

// Hooks of the shell, handed the race as it stands.
void recordsLevelStarted(const char* mapFile, const RaceState& race);  // end of gameStart
void recordsAfterWorldStep(const RaceState& race);                    // end of the world step
void drawRaceResults(BITMAP* bmp, const RaceState& race);  // with the race view, under the designed texts
// The box the results will cover in this frame, which the race view keeps out of.
void noteRaceResults(TextBoxes* boxes, const RaceState& race);

// World steps since the go, the steps after the crossing too.
int runSteps();
// A time in logic steps as the player reads it: "24.57 s".
std::string stepsAsSeconds(int steps);

#endif
