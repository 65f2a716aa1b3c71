#include "PlayerModel.h"

#include <cmath>

#include "characters/Actor.h"
#include "movement/Camera.h"
#include "world/Map.h"
#include "PlanSearch.h"

namespace {

const int horizon = 36;   // steps a plan is followed after the reaction time
const int tapSteps = 4;   // how long the up key is held for a jump

// The screen as seen: the cells of the columns in view, each row going on
// past the right edge as it was last seen, and the items on it.
void lookAt(LevelView& sight, Map& map, float camX)
{
    const int halfView = Camera::VIEW_WIDTH / 2;
    sight.readCells(map, int(camX) / Map::CELL, Map::VISIBLE_COLUMNS, true);
    sight.readItems(map, camX + halfView, halfView);
}

// A plan is judged by where it leaves the pirate: far right is good, a fall
// is the worst, the later the less bad. Items and the finish line, which the
// game does not draw, do not count.
float personScore(const PlanOutcome& p, const PlanPlayer&)
{
    if (p.fallen)
        return -100000.0f + 1000.0f * p.fallStep;
    return p.progress;
}

const int jumpDelays[] = {0, 1, 2, 3, 5, 7, 10, 14, 19};
// Run on (first: it is the plan every decision plays); let go a moment or
// long; back off a moment, or a long way to reach the ground behind after a
// fall.
const int sidewaysPlans[][2] = {{0, 0}, {1, 6}, {1, 20}, {2, 4}, {2, 12}, {2, 30}};

// A person follows a plan 36 steps after the reaction time, taps up for a
// jump, keeps running while that does not fall and changes plans only for a
// clear gain.
const PlanPlayer person = {
    horizon, 0, 0, jumpDelays, int(sizeof jumpDelays / sizeof *jumpDelays),
    sidewaysPlans, int(sizeof sidewaysPlans / sizeof *sidewaysPlans),
    tapSteps, false, true, false, 1.0f, {0, 0, 0, 0, 0}, personScore,
};

} // namespace

PlayerModel::PlayerModel()
{
    init();
}

PlayerModel::~PlayerModel()
{
}

void PlayerModel::init()
{
    traits = casualPlayer;
    random.seed(1);
    now = 0;
    jumpBusyUntil = -1;
    for (int i = 0; i < QUEUE; i++) {
        sideways[i] = 0;
        up[i] = false;
    }
}

void PlayerModel::create(const PlayerTraits& newTraits, unsigned seed)
{
    init();
    traits = newTraits;
    random.seed(seed);
}

// Early or late by up to the spread, evenly, in whole steps.
int PlayerModel::spreadSteps()
{
    int ms = int(random() % (2 * traits.timingSpreadMs + 1)) - traits.timingSpreadMs;
    return int(std::lround(ms / 30.0));
}

void PlayerModel::tapUp(long from)
{
    if (from <= now)
        from = now + 1;
    for (long t = from; t < from + tapSteps && t < now + QUEUE; t++)
        up[t % QUEUE] = true;
    jumpBusyUntil = from + tapSteps;
}

// Plans from the frame seen now for the first step it can still change.
void PlayerModel::decide(const Actor& pirate, Map& map, float camX, float camSpeed)
{
    LevelView sight;
    lookAt(sight, map, camX);
    PlanState m = planStart(pirate, camX, camSpeed);
    int r = traits.reactionSteps;
    for (int n = 0; n < r; n++)
        planStep(m, sight, sideways[(now + n) % QUEUE], up[(now + n) % QUEUE]);
    long first = now + r;
    bool jumpFree = first >= jumpBusyUntil;
    Plan best = choosePlan(m, sight, person, jumpFree);
    sideways[first % QUEUE] = static_cast<signed char>(best.sideways);
    if (best.jumpAt == 0 && jumpFree)
        tapUp(first + spreadSteps());
    else if (jumpFree && random() % traits.needlessJumpSteps == 0)
        tapUp(first);
}

BotKeys PlayerModel::move(const Actor& pirate, Map& map, float camX, float camSpeed)
{
    decide(pirate, map, camX, camSpeed);
    int s = sideways[now % QUEUE];
    BotKeys keys = {s == PLAN_LEFT, s == PLAN_RIGHT, up[now % QUEUE]};
    up[now % QUEUE] = false;
    now++;
    return keys;
}
