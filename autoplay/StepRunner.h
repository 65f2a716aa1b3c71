// StepRunner: runs the game step by step without a window or a timer. A
// step is one pass of the main loop (runPass) that falls due for logic, with
// the window's events and the desktop's keys as no-ops: the frame first (clouds reseed the random
// generator when drawn, so drawing keeps the game's own random sequence),
// then the logic step. Keys are set straight in Allegro's key array and stay
// as set until changed.
#ifndef STEPRUNNER_H
#define STEPRUNNER_H

#include <initializer_list>

struct BotKeys;
struct PassParts;

// Allegro without a display, memory pages, the datafile at datafilePath and
// the phrases; every key up. False when any of it fails.
bool runnerStartup(const char* datafilePath);

// Exactly these keys down, every other key up.
void runnerSetKeys(std::initializer_list<int> keys);
void runnerReleaseKeys();
// Exactly the arrow keys a computer player chose, every other key up.
void runnerSetBotKeys(const BotKeys& keys);

// One pass: the frame (when draw is true), then the logic step. Does nothing
// once the game has quit (state -1).
void runnerStep(bool draw = true);

// The parts each step's pass is made of: the game's, with no-ops for the
// window's events and the desktop's keys, unless a test watching the passes
// hands others.
void runnerUsePassParts(const PassParts& parts);

// Holds exactly these keys for the given number of steps; they stay down.
void runnerHold(std::initializer_list<int> keys, int steps, bool draw = true);

// Holds the keys for one step, then releases every key for one more: a key
// press that every latch sees as new.
void runnerTap(std::initializer_list<int> keys, bool draw = true);

// Steps with the keys as they are until gameState equals state, at most
// maxSteps times; true when it got there.
bool runnerRunUntilState(int state, int maxSteps, bool draw = true);

// Steps run since start-up.
long runnerStepCount();

#endif
