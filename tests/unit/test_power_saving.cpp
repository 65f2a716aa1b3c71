// The power-saving loop plays the same game as the spinning one: a scripted
// race in the real main loop, once in each mode, compared step by step: the
// characters, the camera, the state and the frame shown before each step.
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "Desktop.h"
#include "flow_fixture.h"

namespace {

struct StepRecord {
    float pirateX, pirateY, lepX, lepY, cameraX;
    int state, countdown;
    unsigned long long frame;

    bool operator==(const StepRecord& o) const
    {
        return pirateX == o.pirateX && pirateY == o.pirateY && lepX == o.lepX && lepY == o.lepY &&
               cameraX == o.cameraX && state == o.state && countdown == o.countdown &&
               frame == o.frame;
    }
};

const int raceSteps = 250;
std::vector<StepRecord> trace;

unsigned long long pageHash(BITMAP* bmp)
{
    unsigned long long hash = 1469598103934665603ULL;
    for (int y = 0; y < bmp->h; y++) {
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
                     lep.retY(), sx, gameState, countdown, pageHash(page[(curPage + 1) % 2])});
    int step = int(trace.size());
    key[KEY_RIGHT] = 1;
    key[KEY_UP] = step % 37 < 4;
    if (step == raceSteps)
        requestQuit();
}

} // namespace

class PowerSavingTest : public FlowTest {
protected:
    std::vector<StepRecord> race(bool saving)
    {
        // From the same start each time: a level start leaves the pirate's
        // footing as it was, so he is first put in the air once.
        for (int k = 0; k < KEY_MAX; k++)
            key[k] = 0;
        curLevel = 1;
        gameStart();
        testActor.setPos(makeVector2(60, 100, -1));
        testActor.move(&curMap);
        std::srand(0);
        gameStart();
        gameState = STATE_RACE;
        countdown = 10;  // the race itself is what counts here
        for (BITMAP* p : page)
            clear_to_color(p, 0);
        resetTimers();
        trace.clear();
        drawnFrames = 0;
        logicSteps = 0;
        powerSaving = saving;
        std::atomic<bool> running{true};
        // The clock ticks only once the loop has drawn, as on a machine that
        // draws faster than the clock ticks: the spinning loop draws before
        // each tick, the sleeping one after each step. The sleeping loop's
        // clock keeps real time, which its sleeps are measured in.
        std::thread timer([&running, saving] {
            long framesSeen = drawnFrames;
            while (running) {
                for (int wait = 0; running && wait < 100000; wait++) {
                    if (saving ? drawnFrames >= logicSteps : drawnFrames != framesSeen)
                        break;
                    std::this_thread::sleep_for(std::chrono::microseconds(10));
                }
                framesSeen = drawnFrames;
                std::this_thread::sleep_for(std::chrono::microseconds(saving ? 10000 : 200));
                msec++;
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

    ASSERT_EQ(spinning.size(), size_t(raceSteps));
    ASSERT_EQ(saving.size(), size_t(raceSteps));
    for (int i = 0; i < raceSteps; i++)
        ASSERT_TRUE(spinning[i] == saving[i])
            << "step " << i + 1 << ": pirate " << spinning[i].pirateX << "," << spinning[i].pirateY
            << " / " << saving[i].pirateX << "," << saving[i].pirateY << ", leprechaun "
            << spinning[i].lepX << "," << spinning[i].lepY << " / " << saving[i].lepX << ","
            << saving[i].lepY << ", camera " << spinning[i].cameraX << " / " << saving[i].cameraX
            << ", frame " << spinning[i].frame << " / " << saving[i].frame;
    EXPECT_EQ(spinning.back().state, STATE_WON) << "the script wins the race";
    // One frame a step when saving, many when spinning.
    EXPECT_LE(savingFrames, raceSteps + 1);
    EXPECT_GT(spinningFrames, savingFrames);
}
