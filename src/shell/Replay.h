// Replay: the reasons to race a level again, as the shell shows them. The
// records of each level (Records) with the time and margin of a won level
// and "New record!", the best time after a lost one; the ghost of the best
// run (Ghost) drawn under the pirate; the levels reached, chosen with Left
// and Right beside the main menu's Play. All of it is drawn over the
// designed frame in places of its own, reads no random numbers and changes
// nothing of the game's own state. Off until the game (or a test) puts the
// records in use, so the tools and the races play the designed game alone.
#ifndef REPLAY_H
#define REPLAY_H

#include <allegro.h>

#include <string>

#include "characters/Ghost.h"
#include "files/Records.h"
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

// The ghost's switch: on by default; the G key and the Options screen set it,
// and setGhostShown keeps the choice in the settings.
bool ghostShown();
void setGhostShown(bool on);
// The settings' value at start-up, not saved again.
void startWithGhost(bool on);

// Hooks of the shell.
void replayLevelStarted(const char* mapFile);  // end of gameStart
void replayAfterWorldStep();                   // end of the world step
void replayStep();                             // every logic step: G and F12
void drawGhost(BITMAP* bmp, int camX, int camY);  // before the pirate
void drawRaceResults(BITMAP* bmp);                // with the race view, under the designed texts
// The box the results will cover in this frame, which the race view keeps out of.
void noteRaceResults(TextBoxes* boxes);

// The main menu: Left and Right choose the level Play starts (when more than
// the first is reached); drawn beside Play. startChosenLevel starts it at
// its countdown, without the story, and is false for the first level, which
// goes through the story as the game always did.
void menuLevelChoice();
bool startChosenLevel();
void drawLevelChoice(BITMAP* bmp);
int chosenStartLevel();

// The run under way: world steps since the go; the ghost shown in it.
int runSteps();
const GhostRun& currentGhost();
// A time in logic steps as the player reads it: "24.57 s".
std::string stepsAsSeconds(int steps);

#endif
