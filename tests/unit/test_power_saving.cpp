// The power-saving loop and the slower game speeds play the same game as
// the spinning loop at full speed: a scripted race in the real main loop,
// once in each mode, compared step by step: the characters, the camera, the
// state and the frame shown before each step (but for the line that names a
// slower speed), and the ticks from one step to the next.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "shell/Desktop.h"
#include "shell/GameSpeed.h"
#include "shell/RaceView.h"
#include "flow_fixture.h"

namespace {

struct StepRecord {
    float pirateX, pirateY, lepX, lepY, cameraX;
    int state, countdown;
    unsigned long long frame;
    int tick;

    bool operator==(const StepRecord& o) const
    {
        return pirateX == o.pirateX && pirateY == o.pirateY && lepX == o.lepX && lepY == o.lepY &&
               cameraX == o.cameraX && state == o.state && countdown == o.countdown &&
               frame == o.frame;
    }
};

const int fullRace = 250;
int raceSteps = fullRace;
std::vector<StepRecord> trace;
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

class PowerSavingTest : public FlowTest {
protected:
    void TearDown() override
    {
        setGameSpeed(100);
        FlowTest::TearDown();
    }
    std::vector<StepRecord> race(bool saving, int speed = 100, int steps = fullRace,
                                 int countdownSteps = 10)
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
};

TEST_F(PowerSavingTest, PlaysTheSameRaceStepByStepAsTheSpinningLoop)
{
    std::vector<StepRecord> spinning = race(false);
    long spinningFrames = drawnFrames;
    std::vector<StepRecord> saving = race(true);
    long savingFrames = drawnFrames;
    // At half speed too, where the loop sleeps twice as long between steps
    // (which it may end a little late, never early).
    std::vector<StepRecord> halfSpeed = race(true, 50, 60);
    ASSERT_EQ(halfSpeed.size(), size_t(60));
    for (int i = 0; i < 60; i++) {
        ASSERT_TRUE(spinning[i] == halfSpeed[i]) << "half speed, step " << i + 1;
        ASSERT_GE(halfSpeed[i].tick - (i ? halfSpeed[i - 1].tick : 0), 6) << "step " << i + 1;
    }

    ASSERT_EQ(spinning.size(), size_t(fullRace));
    ASSERT_EQ(saving.size(), size_t(fullRace));
    for (int i = 0; i < fullRace; i++)
        ASSERT_TRUE(spinning[i] == saving[i])
            << "step " << i + 1 << ": pirate " << spinning[i].pirateX << "," << spinning[i].pirateY
            << " / " << saving[i].pirateX << "," << saving[i].pirateY << ", leprechaun "
            << spinning[i].lepX << "," << spinning[i].lepY << " / " << saving[i].lepX << ","
            << saving[i].lepY << ", camera " << spinning[i].cameraX << " / " << saving[i].cameraX
            << ", frame " << spinning[i].frame << " / " << saving[i].frame;
    EXPECT_EQ(spinning.back().state, STATE_WON) << "the script wins the race";
    // One frame a step when saving, many when spinning.
    EXPECT_LE(savingFrames, fullRace + 1);
    EXPECT_GT(spinningFrames, savingFrames);
}

// The slower speeds keep every rule in steps: from a level's start, the same
// countdown of 150 steps (4.5 s of the clock at full speed, 6 s at 75%, 9 s
// at 50%) and the same race, step for step, only with 4 or 6 ticks from one
// step to the next instead of 3.
TEST_F(PowerSavingTest, SlowerSpeedsPlayTheSameRaceOnlyWithMoreTicksBetweenSteps)
{
    struct Case { int speed; int ticks; };
    const Case cases[] = {{100, 3}, {75, 4}, {50, 6}};
    const int steps = countdownLength + 100;
    std::vector<StepRecord> full;
    for (const Case& c : cases) {
        std::vector<StepRecord> run = race(false, c.speed, steps, countdownLength);
        ASSERT_EQ(run.size(), size_t(steps)) << c.speed;
        if (full.empty())
            full = run;
        for (int i = 0; i < steps; i++) {
            ASSERT_TRUE(full[i] == run[i])
                << c.speed << "%, step " << i + 1 << ": frame " << full[i].frame << " / "
                << run[i].frame << ", pirate " << full[i].pirateX << "," << full[i].pirateY
                << " / " << run[i].pirateX << "," << run[i].pirateY << ", leprechaun "
                << full[i].lepX << " / " << run[i].lepX << ", state " << full[i].state << " / "
                << run[i].state;
            ASSERT_EQ(run[i].tick, (i + 1) * c.ticks) << c.speed << "%, step " << i + 1;
        }
        EXPECT_EQ(run[countdownLength - 1].countdown, 0) << c.speed;
        EXPECT_EQ(run[countdownLength - 1].tick, countdownLength * c.ticks) << c.speed << "%";
    }
    EXPECT_GT(full.back().pirateX, 1000) << "the race went on after the countdown";
}
