#include "PlanSearch.h"

#include <cassert>

namespace {

const int maxPlanSteps = 128;

// A plan as it stands before one of its steps: enough to play it on from
// there.
struct PlanPoint {
    PlanState s;
    bool jumped;  // the plan's first jump has started
    PlanOutcome out;
};

// What one search shares among its plans.
struct Search {
    const LevelView& level;
    const PlanPlayer& player;
    float tailEnd;  // past here the tail is not played on
};

bool upHeld(const Plan& plan, const PlanPoint& p, int n, int tapSteps)
{
    if (!p.jumped)
        return plan.jumpAt >= 0 && n >= plan.jumpAt && (tapSteps == 0 || n < plan.jumpAt + tapSteps);
    return plan.hopAgain;
}

// Plays the plan on from point p, the one before step n, and judges it. With
// a trail it keeps the point before every step it plays, trail[step], and
// the number of steps it played, *end.
float playFrom(PlanPoint p, int n, const Search& in, const Plan& plan,
               PlanPoint* trail = nullptr, int* end = nullptr)
{
    const PlanPlayer& player = in.player;
    const int planSteps = player.horizon + player.tailSteps;
    PlanOutcome& out = p.out;
    for (; n < planSteps && !out.fallen && !out.finished; n++) {
        if (trail)
            trail[n] = p;
        float x = p.s.body.pos.retXAsPos();
        if (n == player.horizon)
            out.progress = x + 4.0f * p.s.body.vel.retXAsPos();
        if (n > player.horizon && x >= in.tailEnd)
            break;
        int sideways = n < plan.sidewaysSteps ? plan.sideways : PLAN_RIGHT;
        bool wasJumping = p.s.body.jumping;
        int kind = planStep(p.s, in.level, sideways, upHeld(plan, p, n, player.tapSteps));
        if (p.s.fallen) {
            out.fallen = true;
            out.fallStep = n;
            out.fallX = p.s.body.pos.retXAsPos();
            continue;
        }
        out.itemScore += player.itemWorth[kind];
        if (player.seesFinish && p.s.body.pos.retXAsPos() >= in.level.finish) {
            out.finished = true;
            out.finishStep = n;
        }
        if (!wasJumping && p.s.body.jumping)
            p.jumped = true;
    }
    if (n == player.horizon && !out.fallen && !out.finished)
        out.progress = p.s.body.pos.retXAsPos() + 4.0f * p.s.body.vel.retXAsPos();
    out.steps = n;
    if (end)
        *end = n;
    return player.score(out, player);
}

// The first step at which a plan's up key starts a jump, where its twin
// without a jump stands (trail, for the `end` steps it played); -1 if none
// does, and the plan plays as its twin. Before that step the two press keys
// that move the pirate alike.
int jumpStart(const PlanPoint* trail, int end, const Plan& plan, int tapSteps)
{
    for (int n = plan.jumpAt; n < end && (tapSteps == 0 || n < plan.jumpAt + tapSteps); n++)
        if (trail[n].s.body.onGround && !trail[n].s.body.jumping)
            return n;
    return -1;
}

// The first step from which a plan that hops again after its first jump
// differs from its twin that does not: the first one after that jump at which
// the up key would start a jump.
int firstHop(const PlanPoint* trail, int from, int end)
{
    for (int n = from; n < end; n++) {
        const PirateBody& body = trail[n].s.body;
        if (trail[n].jumped && !body.jumping && body.onGround)
            return n;
    }
    return end;
}

} // namespace

Plan choosePlan(const PlanState& from, const LevelView& level, const PlanPlayer& player,
                bool mayJump)
{
    assert(player.horizon + player.tailSteps <= maxPlanSteps);
    const PirateBody& body = from.body;
    const Search in = {level, player,
                       body.pos.retXAsPos() + player.horizon * body.atts.maxSpeed +
                           player.tailDistance};
    const PlanPoint first = {from, false, PlanOutcome()};
    // Plans that press the same keys up to a step stand at the same point
    // there, so each is played on from the point where it starts to differ
    // from one played before: a jump plan from its twin without jumps, a
    // plan that hops again from its twin that does not.
    PlanPoint straight[maxPlanSteps], hopless[maxPlanSteps];
    int end = 0;
    Plan best = {PLAN_RIGHT, 0, -1, false};
    float bestScore = playFrom(first, 0, in, best, straight, &end);
    if (player.keepsRunning && bestScore >= 0 && body.onGround)
        return best;
    const float runOnScore = bestScore;
    auto consider = [&](const Plan& plan, float score) {
        if (score > bestScore + player.betterBy) {
            bestScore = score;
            best = plan;
        }
    };
    for (int m = 0; m < player.sidewaysMoveCount; m++) {
        Plan plan = {player.sidewaysMoves[m][0], player.sidewaysMoves[m][1], -1, false};
        // Running on is played already: its trail is there.
        float straightScore = runOnScore;
        if (plan.sidewaysSteps > 0)
            straightScore = playFrom(first, 0, in, plan, straight, &end);
        consider(plan, straightScore);
        if (!mayJump)
            continue;
        for (int d = 0; d < player.jumpDelayCount; d++) {
            plan.jumpAt = player.jumpDelays[d];
            plan.hopAgain = false;
            int start = jumpStart(straight, end, plan, player.tapSteps);
            if (start < 0) {
                consider(plan, straightScore);
                if (player.hopsAgain) {
                    plan.hopAgain = true;
                    consider(plan, straightScore);
                }
                continue;
            }
            int onceEnd = 0;
            float onceScore = playFrom(straight[start], start, in, plan, hopless, &onceEnd);
            consider(plan, onceScore);
            if (!player.hopsAgain)
                continue;
            plan.hopAgain = true;
            int hop = firstHop(hopless, start, onceEnd);
            consider(plan, hop < onceEnd ? playFrom(hopless[hop], hop, in, plan) : onceScore);
        }
    }
    if (best.sidewaysSteps == 0)
        best.sideways = PLAN_RIGHT;
    return best;
}
