// PlanSearch: the one key-plan search of the computer players that plan.
// From a state of the pirate and the camera it plays a set of short key plans
// on copies with the game's own step (run on, let go or back off for a
// while, each with a jump now, a little later or not at all) and answers the
// best one. Players differ only in what they can do and how they judge a
// plan, both given by a PlanPlayer: how far they look ahead, which plans they
// try, how long they hold up for a jump, whether they see the finish line
// and what items and falls are worth to them.
#ifndef PLANSEARCH_H
#define PLANSEARCH_H

#include "PlanGround.h"

// A key plan: an arrow for the first steps, then right; up from a given step
// until a jump starts (or for a tap of a few steps); after that jump lands,
// up again whenever a jump can start.
struct Plan {
    int sideways;  // a PlanSideways, for the first `sidewaysSteps` steps
    int sidewaysSteps;
    int jumpAt;    // step from which up is held for the first jump; -1 never
    bool hopAgain;
};

// How a plan ended, for the player's judgement.
struct PlanOutcome {
    bool fallen;
    int fallStep;      // the step the camera caught the fall in
    float fallX;       // where the pirate was put back
    bool finished;
    int finishStep;
    float progress;    // x plus four steps of speed after `horizon` steps
    float itemScore;   // the worth of the items taken on the way
    int steps;         // steps played
};

struct PlanPlayer {
    int horizon;        // plans are compared after this many steps
    int tailSteps;      // then played on at most this long
    float tailDistance; // or this far past where running on would have got
    const int* jumpDelays;
    int jumpDelayCount;
    const int (*sidewaysMoves)[2];  // PlanSideways and steps; the first is running on
    int sidewaysMoveCount;
    int tapSteps;       // up held this long for a jump; 0: until the jump starts
    bool hopsAgain;     // also tries jumping on after the first landing
    bool keepsRunning;  // on the ground, runs on whenever that does not fall
    bool seesFinish;    // a plan ends at the finish line
    float betterBy;     // a later plan must beat the best by more than this
    float itemWorth[5]; // by kind, in pixels of progress
    float (*score)(const PlanOutcome& outcome, const PlanPlayer& player);
};

// The best plan from state `from` over `level`; without jumps unless mayJump.
Plan choosePlan(const PlanState& from, const LevelView& level, const PlanPlayer& player,
                bool mayJump = true);

#endif
