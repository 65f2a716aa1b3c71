#include "shell/Loop.h"

#include <allegro.h>
#include <chrono>
#include <thread>

#include "shell/QuitSignals.h"
#include "shell/GameSpeed.h"
#include "shell/OptionsScreen.h"

bool powerSaving = false;

std::atomic<int> msec{0};
int secHistory[50];
int secHistoryDepth = 0;
float fps = 0;

void goSec()
{
    msec++;
}
END_OF_FUNCTION(goSec)

void startClock()
{
    LOCK_VARIABLE(msec);
    LOCK_FUNCTION(goSec);
    install_int_ex(goSec, BPS_TO_TIMER(100));
}

void resetTimers()
{
    msec = 0;
    secHistoryDepth = 0;
    for (int& stamp : secHistory)
        stamp = 0;
}

void calcFps()
{
    if (secHistoryDepth < 50) {
        secHistory[secHistoryDepth++] = msec;
    } else {
        for (int i = 1; i < 50; i++)
            secHistory[i - 1] = secHistory[i];
        secHistory[49] = msec;
    }
    // Taken across the wrap of msec too.
    int span = int(unsigned(secHistory[secHistoryDepth - 1]) - unsigned(secHistory[0]));
    // One stamp gives 0/0 (not a number, so the pass skips drawing); passes
    // within one tick give infinity.
    fps = float(double(secHistoryDepth - 1) / double(span) * 100.0);
}

// A step falls due TICKS_PER_STEP ticks after the last one: about 33.3 logic
// steps a second (more ticks at a slower game speed). Missed steps are never
// made up. The deadline is kept in whole ticks (a float loses them after 46
// hours of uptime) and compared by difference, so steps stay evenly apart
// across the wrap of msec after 248 days.
int nextLogicDeadline()
{
    return int(unsigned(msec.load()) + ticksPerLogicStep());
}

bool logicStepDue(int deadline)
{
    return int(unsigned(msec.load()) - unsigned(deadline)) >= 0;
}

// Sleeps through the whole ticks still to come in one go, then in slices
// far shorter than a tick, so the step that falls due runs within the tick it
// is due in, as with the spinning loop: each wake-up costs time of its own.
// At a slower game speed it wakes for a pass every full-speed step all the
// same: the pass rate that decides whether frames are drawn stays as at full
// speed.
void restUntilDue(int deadline)
{
    int wake = int(unsigned(msec.load()) + TICKS_PER_STEP);
    if (int(unsigned(deadline) - unsigned(wake)) < 0)
        wake = deadline;
    int ticksLeft = int(unsigned(wake) - unsigned(msec.load()));
    if (ticksLeft > 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(10 * (ticksLeft - 1)));
    while (!logicStepDue(wake) && !quitPending())
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

static void noPart() {}

PassParts headlessPassParts()
{
    PassParts parts = gamePassParts();
    parts.readWindowEvents = noPart;
    parts.desktopStep = noPart;
    return parts;
}

bool runPass(const PassParts& parts, bool draw, int deadline)
{
    if (draw)
        parts.drawFrame();
    if (!logicStepDue(deadline))
        return false;
    parts.readWindowEvents();
    parts.inputStep();
    if (!optionsScreenOpen())
        parts.desktopStep();
    parts.logicStep();
    return true;
}
