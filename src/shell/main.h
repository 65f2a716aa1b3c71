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
#include "shell/LevelFlow.h"
#include "shell/RaceState.h"

// Pages (the clock is shell/Loop).
extern BITMAP* page[2];
extern int curPage;
extern BITMAP* backgr;

// Start-up, loop and shutdown.
int gameMain();
void allegroStartup();
void programStartup();
void quit();
// The keys and pads read for the screen open at the step's start; what they
// report is acted on (a pad pulled out during a level pauses it).
void inputStep();
// The loop from the first logic deadline on, until gameState is STATE_QUIT or
// a quit is requested; counts its logic steps and drawn frames.
extern std::atomic<long> logicSteps;
extern std::atomic<long> drawnFrames;
void mainLoop(int next, void (*afterStep)() = nullptr);
// Off: the loop spins. On: it sleeps until each logic step falls due and
// draws at most one frame per step.
extern bool powerSaving;
// After a change of screen mode: the pages made again.
void remakePages();
// Empty when the datafile holds every object the game uses, else what is
// wrong; refusal says why a datafile that did not load was refused.
const char* mainDatafileProblem(const DATAFILE* datafile,
                                const char* refusal = "the file is missing or unreadable");

// Start-up without a display: memory pages, the datafile, the phrases.
bool headlessStartup(const char* datafilePath);


#endif
