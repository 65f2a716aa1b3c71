// The headless driver: runs the game step by step without a window or a
// timer, for tests, tools and the bot. A step is one pass of the main loop
// that falls due for logic: the frame first (clouds reseed the random
// generator when drawn, so drawing keeps the game's own random sequence),
// then the logic step. Keys are set straight in Allegro's key array and stay
// as set until changed.
#ifndef DRIVER_H
#define DRIVER_H

#include <initializer_list>

// Allegro without a display, memory pages, the datafile at datafilePath and
// the phrases; every key up. False when any of it fails.
bool driverStartup(const char* datafilePath);

// Exactly these keys down, every other key up.
void driverSetKeys(std::initializer_list<int> keys);
void driverReleaseKeys();

// One pass: the frame (when draw is true), then the logic step. Does nothing
// once the game has quit (state -1).
void driverStep(bool draw = true);

// Holds exactly these keys for the given number of steps; they stay down.
void driverHold(std::initializer_list<int> keys, int steps, bool draw = true);

// Holds the keys for one step, then releases every key for one more: a key
// press that every latch sees as new.
void driverTap(std::initializer_list<int> keys, bool draw = true);

// Steps with the keys as they are until gameState equals state, at most
// maxSteps times; true when it got there.
bool driverRunUntilState(int state, int maxSteps, bool draw = true);

// Steps run since start-up.
long driverStepCount();

#endif
