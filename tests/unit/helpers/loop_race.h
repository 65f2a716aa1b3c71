// The real main loop driven by a stand-in for Allegro's timer, for the tests
// that compare how it plays in its modes (spinning, power saving) and at the
// game's speeds: a scripted race, recorded step by step.
#ifndef LOOP_RACE_H
#define LOOP_RACE_H

#include <vector>

#include "flow_fixture.h"

// Ticks from one logic step to the next, for steps taken as soon as they fall
// due from the given uptime on.
std::vector<int> stepGaps(int startTick, int steps);

// What a race shows before each of its steps: the characters, the camera, the
// state and the frame (but for the line that names a slower speed), and the
// tick the step was taken at.
struct LoopStep {
    float pirateX, pirateY, lepX, lepY, cameraX;
    int state, countdown;
    unsigned long long frame;
    int tick;

    bool operator==(const LoopStep& o) const
    {
        return pirateX == o.pirateX && pirateY == o.pirateY && lepX == o.lepX && lepY == o.lepY &&
               cameraX == o.cameraX && state == o.state && countdown == o.countdown &&
               frame == o.frame;
    }
};

const int fullRace = 250;

class LoopRaceTest : public FlowTest {
protected:
    void TearDown() override;
    // Level 1 from the same start, right held all along and a jump now and
    // then, for `steps` steps of mainLoop at the given speed, sleeping
    // between steps when saving.
    std::vector<LoopStep> race(bool saving, int speed = 100, int steps = fullRace,
                               int countdownSteps = 10);
};

#endif
