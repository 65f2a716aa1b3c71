#include "PlayerModel.h"

#include <cmath>

#include "Actor.h"
#include "Camera.h"
#include "Map.h"
#include "PlanGround.h"

namespace {

const int horizon = 36;   // steps a plan is followed after the reaction time
const int tapSteps = 4;   // how long the up key is held for a jump

// The screen as seen: the cells of the columns in view, each row going on
// past the right edge as it was last seen, and the items on it.
void lookAt(LevelView& sight, Map& map, float camX)
{
    const int halfView = Camera::VIEW_WIDTH / 2;
    sight.readCells(map, int(camX) / Map::CELL, Camera::VIEW_WIDTH / Map::CELL + 2, true);
    sight.readItems(map, camX + halfView, halfView);
}

// A key plan: an arrow for the first steps, then right; up tapped once.
struct Plan {
    int sideways;  // a PlanSideways, for the first `sidewaysSteps` steps
    int sidewaysSteps;
    int jumpAt;    // step from which up is held for `tapSteps`; -1 never
};

// Plays a plan on from the state s before step n and says where it leaves
// the pirate: far right is good, a fall is the worst, the later the less
// bad. With a trail it keeps the state before every step it plays,
// trail[step], and the step it stopped at, *end.
float playFrom(PlanState s, int n, const LevelView& sight, const Plan& plan,
               PlanState* trail = nullptr, int* end = nullptr)
{
    for (; n < horizon; n++) {
        if (trail)
            trail[n] = s;
        bool up = plan.jumpAt >= 0 && n >= plan.jumpAt && n < plan.jumpAt + tapSteps;
        planStep(s, sight, n < plan.sidewaysSteps ? plan.sideways : PLAN_RIGHT, up);
        if (s.fallen)
            break;
    }
    if (end)
        *end = n;
    if (s.fallen)
        return -100000.0f + 1000.0f * n;
    return s.body.pos.retXAsPos() + 4.0f * s.body.vel.retXAsPos();
}

// The first step of a plan's tap at which the up key starts a jump, where
// its twin without a jump stands (trail, up to the step it stopped at, end);
// -1 if the tap passes without one, and the plan plays as its twin.
int jumpStart(const PlanState* trail, int end, const Plan& plan)
{
    for (int n = plan.jumpAt; n < plan.jumpAt + tapSteps && n <= end && n < horizon; n++)
        if (trail[n].body.onGround && !trail[n].body.jumping)
            return n;
    return -1;
}

const int jumpDelays[] = {0, 1, 2, 3, 5, 7, 10, 14, 19};
// Run on (first: it is the plan every decision plays); let go a moment or
// long; back off a moment, or a long way to reach the ground behind after a
// fall.
const int sidewaysPlans[][2] = {{0, 0}, {1, 6}, {1, 20}, {2, 4}, {2, 12}, {2, 30}};

// The plan to follow from state m: running on unless the pirate is in the
// air or running on falls, then the best of the others by more than a pixel;
// without jumps while the last one is still under way.
Plan choosePlan(const PlanState& m, const LevelView& sight, bool jumpFree)
{
    // A jump plan presses the keys of its twin without a jump, and moves as
    // it does, up to the step its jump starts, so it is played on from where
    // the twin stood there.
    PlanState straight[horizon];
    int end = 0;
    Plan best = {PLAN_RIGHT, 0, -1};
    float bestScore = playFrom(m, 0, sight, best, straight, &end);
    if (bestScore >= 0 && m.body.onGround)
        return best;
    const float runOnScore = bestScore;
    auto consider = [&](const Plan& plan, float score) {
        if (score > bestScore + 1.0f) {
            bestScore = score;
            best = plan;
        }
    };
    for (const auto& arrow : sidewaysPlans) {
        Plan plan = {arrow[0], arrow[1], -1};
        // Running on, the first, is played already: its trail is there.
        float straightScore = runOnScore;
        if (plan.sidewaysSteps > 0)
            straightScore = playFrom(m, 0, sight, plan, straight, &end);
        consider(plan, straightScore);
        if (!jumpFree)
            continue;
        for (int jumpAt : jumpDelays) {
            plan.jumpAt = jumpAt;
            int start = jumpStart(straight, end, plan);
            consider(plan, start >= 0 ? playFrom(straight[start], start, sight, plan)
                                      : straightScore);
        }
    }
    if (best.sidewaysSteps == 0)
        best.sideways = PLAN_RIGHT;
    return best;
}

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
    Plan best = choosePlan(m, sight, jumpFree);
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
