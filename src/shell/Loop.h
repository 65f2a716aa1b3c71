// The loop's clock and one pass of it. The clock is Allegro's 100 Hz timer
// counting ticks into msec; a logic step falls due every few ticks (the game
// speed), and frames are drawn between steps while the frame rate allows.
// One pass is written once here, for the game, the step runner, the tests
// and the benchmarks alike.
#ifndef LOOP_H
#define LOOP_H

#include <atomic>

// Ticks of the 100 Hz clock since the last resetTimers.
extern std::atomic<int> msec;
// The ticks of the last 50 passes, for the frame rate.
extern int secHistory[50];
extern int secHistoryDepth;
extern float fps;

// The timer's handler: one tick.
void goSec();
// The timer installed at 100 Hz, counting into msec.
void startClock();
void resetTimers();
// A pass's tick noted; fps is the rate of the last 50 passes.
void calcFps();

// The deadline of the next logic step, in ticks, and whether it is reached.
int nextLogicDeadline();
bool logicStepDue(int deadline);
// Power saving's rest: sleeps until the deadline, or for one full-speed
// step at most, or until a quit is asked for.
void restUntilDue(int deadline);

// The parts of one pass. A run without a display hands no-ops for the
// window's events and the desktop's keys; everything else is the game's.
struct PassParts {
    void (*drawFrame)();
    void (*readWindowEvents)();
    void (*inputStep)();
    void (*desktopStep)();
    void (*logicStep)();
};
// The game's parts (the shell's own, defined with mainLoop), and those of a
// run without a window.
PassParts gamePassParts();
PassParts headlessPassParts();

// One pass: the frame when draw is true; then, when the deadline is reached,
// the window's events, the input, the desktop's keys (not while the Options
// screen is open) and the logic step. True when the logic step ran.
bool runPass(const PassParts& parts, bool draw, int deadline);

// Off: the loop spins. On: it sleeps until each logic step falls due and
// draws at most one frame per step.
extern bool powerSaving;

#endif
