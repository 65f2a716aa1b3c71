// The game shell's designed globals and its start-up, main loop and shutdown.
// The level's globals and its flow are shell/LevelFlow, the game state
// shell/GameState, the clock and one pass of the loop shell/Loop, and the
// screens shell/Screens; the phrase tables live in world/Phrases, the data
// objects in world/DataObjects.
#ifndef MAIN_H
#define MAIN_H

#include <allegro.h>
#include <atomic>
#include <climits>
#include <string>

#include "world/DataObjects.h"  // data, dataFont, dataBitmap, playDataSample
#include "world/Phrases.h"      // the phrase tables and PhraseNumber
#include "shell/Frame.h"
#include "shell/LevelFlow.h"
#include "shell/Loop.h"
#include "shell/Shutdown.h"
#include "shell/RaceState.h"

// Start-up, loop and shutdown.
int gameMain();
void allegroStartup();
void programStartup();
// The keys and pads read for the screen open at the step's start; what they
// report is acted on (a pad pulled out during a level pauses it).
void inputStep();
// The loop from the first logic deadline on, until gameState is STATE_QUIT or
// a quit is requested; counts its logic steps and drawn frames.
extern std::atomic<long> logicSteps;
extern std::atomic<long> drawnFrames;
void mainLoop(int next, void (*afterStep)() = nullptr);
// Empty when the datafile holds every object the game uses, else what is
// wrong; refusal says why a datafile that did not load was refused.
const char* mainDatafileProblem(const DATAFILE* datafile,
                                const char* refusal = "the file is missing or unreadable");

// Start-up without a display: memory pages, the datafile, the phrases.
bool headlessStartup(const char* datafilePath);

#endif
