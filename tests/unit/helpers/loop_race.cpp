#include "loop_race.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "shell/GameWindow.h"
#include "shell/SavedChoices.h"
#include "shell/QuitSignals.h"
#include "shell/GameSpeed.h"
#include "shell/Loop.h"
#include "shell/RaceView.h"

std::vector<int> stepGaps(int startTick, int steps)
{
    std::vector<int> gaps;
    msec = startTick;
    for (int i = 0; i < steps; i++) {
        int stepAt = msec;
        int deadline = nextLogicDeadline();
        while (!logicStepDue(deadline))
            msec++;
        gaps.push_back(int(unsigned(msec.load()) - unsigned(stepAt)));
    }
    return gaps;
}

namespace {

int raceSteps = fullRace;
std::vector<LoopStep> trace;
std::atomic<int> lastStepTick{0};

unsigned long long pageHash(BITMAP* bmp)
{
    unsigned long long hash = 1469598103934665603ULL;
    for (int y = 0; y < bmp->h; y++) {
        if (y >= RaceViewPlace::SPEED_Y && y < RaceViewPlace::SPEED_Y + RaceViewPlace::SPEED_H)
            continue;
        const uint32_t* row = reinterpret_cast<const uint32_t*>(bmp->line[y]);
        for (int x = 0; x < bmp->w; x++)
            hash = (hash ^ row[x]) * 1099511628211ULL;
    }
    return hash;
}

// Records the step, then holds the keys of the next one: right all along,
// a jump now and then.
void recordAndScript()
{
    trace.push_back({testActor.retPos().retXAsPos(), testActor.retPos().retYAsPos(), lep.retX(),
                     lep.retY(), sx, gameState, countdown, pageHash(page[(curPage + 1) % 2]),
                     msec});
    lastStepTick = msec.load();
    int step = int(trace.size());
    key[KEY_RIGHT] = 1;
    key[KEY_UP] = step % 37 < 4;
    if (step == raceSteps)
        requestQuit();
}

} // namespace

void LoopRaceTest::TearDown()
{
    setGameSpeed(100);
    FlowTest::TearDown();
}

std::vector<LoopStep> LoopRaceTest::race(bool saving, int speed, int steps, int countdownSteps)
{
    setGameSpeed(speed);
    raceSteps = steps;
    for (int k = 0; k < KEY_MAX; k++)
        key[k] = 0;
    startLevelOneAlike();
    countdown = countdownSteps;  // mostly the race itself is what counts here
    resetTimers();
    trace.clear();
    drawnFrames = 0;
    logicSteps = 0;
    powerSaving = saving;
    std::atomic<bool> running{true};
    // The clock ticks only once the loop has drawn, as on a machine that
    // draws faster than the clock ticks: the spinning loop draws twice
    // in each tick (so a whole pass has seen the tick), the sleeping one
    // after each step, and its clock stops at the step's deadline until
    // the loop has taken the step (a busy machine may keep the loop
    // waiting for a while, never the clock running on alone, which
    // would make the loop skip frames). The sleeping loop's clock keeps
    // real time, which its sleeps are measured in.
    lastStepTick = msec.load();
    std::thread timer([&running, saving] {
        long framesSeen = drawnFrames;
        auto mayTick = [saving, &framesSeen] {
            if (!saving)
                return drawnFrames >= framesSeen + 2;
            return drawnFrames >= logicSteps && msec - lastStepTick < ticksPerLogicStep();
        };
        while (running) {
            // Within reason: a loop that stopped drawing still ends.
            auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (running && std::chrono::steady_clock::now() < giveUp && !mayTick())
                std::this_thread::sleep_for(std::chrono::microseconds(10));
            std::this_thread::sleep_for(std::chrono::microseconds(saving ? 10000 : 200));
            msec++;
            framesSeen = drawnFrames;
        }
    });
    mainLoop(nextLogicDeadline(), recordAndScript);
    running = false;
    timer.join();
    powerSaving = false;
    return trace;
}
