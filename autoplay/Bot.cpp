#include "Bot.h"

#include "Actor.h"
#include "Map.h"
#include "PlanGround.h"

namespace {

const int cell = Map::CELL;

// How far ahead plans are compared, and how long each is played on after.
const int horizon = 40;
const int tailSteps = 60;
const float tailDistance = 300;

// What an item is worth, in pixels of progress: speed pays back over the
// whole race, jump strength only where the level needs it.
const float itemWorth[5] = {0, 450, -600, 150, -350};
const float fallCost = 100000;
const float lateFallCost = 1500;
const float finishWorth = 50000;

// The pirate and the camera as one plan sees them, with what it has gained.
struct Sim {
    PlanState plan;
    bool finished;
    int finishStep;
    float itemScore;
};

// A key plan: a horizontal move for the first steps, then right; the up key
// held from a given step until the jump starts, then a rule for later jumps.
struct Plan {
    int sideways;     // a PlanSideways, for the first `sidewaysSteps` steps
    int sidewaysSteps;
    int jumpAt;       // step from which up is held for the first jump; -1 never
    bool hopAgain;    // after the first jump lands, jump again whenever possible
};

// One logic step with the given keys; the camera's catch after a fall ends
// the plan.
void step(Sim& s, const LevelView& level, int sideways, bool up, int stepNo)
{
    int kind = planStep(s.plan, level, sideways, up);
    if (s.plan.fallen)
        return;
    s.itemScore += itemWorth[kind];
    if (!s.finished && s.plan.body.pos.retXAsPos() >= level.finish) {
        s.finished = true;
        s.finishStep = stepNo;
    }
}

const int planSteps = horizon + tailSteps;

// A plan as it stands before one of its steps: enough to play it on from
// there.
struct PlanPoint {
    Sim s;
    bool jumped;     // the plan's first jump has started
    float progress;  // where it stood at the horizon
};

// Plans are compared by where they stand after the same number of steps.
// Then each is played on up to the same place, so that a plan can neither
// dodge an item or a fall by putting it off beyond the horizon nor meet more
// of them for having run further; a fall that late counts less, since there
// is still time to replan.
float score(const PlanPoint& p, int steps)
{
    const Sim& s = p.s;
    if (s.finished)
        return finishWorth - 100.0f * s.finishStep + s.itemScore;
    if (s.plan.fallen && steps <= horizon)
        return -fallCost + s.plan.body.pos.retXAsPos();
    return p.progress + s.itemScore - (s.plan.fallen ? lateFallCost : 0);
}

// Plays the plan on from point p, the one before step n, and scores it. With
// a trail it keeps the point before every step it plays, trail[step], and
// the step it stopped at, *end.
float playFrom(PlanPoint p, int n, float tailEnd, const LevelView& level, const Plan& plan,
               PlanPoint* trail = nullptr, int* end = nullptr)
{
    Sim& s = p.s;
    for (; n < planSteps && !s.plan.fallen && !s.finished; n++) {
        if (trail)
            trail[n] = p;
        float x = s.plan.body.pos.retXAsPos();
        if (n == horizon)
            p.progress = x + 4.0f * s.plan.body.vel.retXAsPos();
        if (n > horizon && x >= tailEnd)
            break;
        int sideways = n < plan.sidewaysSteps ? plan.sideways : PLAN_RIGHT;
        bool up = false;
        if (!p.jumped && plan.jumpAt >= 0 && n >= plan.jumpAt)
            up = true;
        else if (p.jumped && plan.hopAgain)
            up = true;
        bool wasJumping = s.plan.body.jumping;
        step(s, level, sideways, up, n);
        if (!wasJumping && s.plan.body.jumping)
            p.jumped = true;
    }
    if (end)
        *end = n;
    return score(p, n);
}

// The first step from which a plan that hops again after its first jump
// differs from its twin that does not: the first one after that jump at which
// the up key would start a jump. Before it, holding up changes nothing.
int firstHop(const PlanPoint* trail, int from, int end)
{
    for (int n = from; n < end; n++) {
        const PirateBody& body = trail[n].s.plan.body;
        if (trail[n].jumped && !body.jumping && body.onGround)
            return n;
    }
    return end;
}

// The clouds and items around the pirate, read straight from the map.
void viewLevel(LevelView& level, Map& map, float pirateX)
{
    level.readCells(map, int(pirateX) / cell - LevelView::WIDTH / 4, LevelView::WIDTH, false);
    // Only items the pirate can reach within a plan count.
    level.readItems(map, pirateX, 1500);
}

const int jumpDelays[] = {-1, 0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 18, 22, 27};
// Run on; let go or back off for a few steps (PlanSideways, steps).
const int sidewaysMoves[][2] = {{0, 0}, {1, 3}, {1, 8}, {1, 16}, {2, 3}, {2, 8}, {2, 16}};

} // namespace

Bot::Bot()
{
    init();
}

Bot::~Bot()
{
}

void Bot::init()
{
}

BotKeys Bot::move(const Actor& pirate, Map& map, float camX, float camSpeed)
{
    LevelView level;
    Sim start = {planStart(pirate, camX, camSpeed), false, 0, 0};
    const PirateBody& body = start.plan.body;
    viewLevel(level, map, body.pos.retXAsPos());
    float tailEnd = body.pos.retXAsPos() + horizon * body.atts.maxSpeed + tailDistance;
    const PlanPoint first = {start, false, 0};
    Plan best = {0, 0, -1, false};
    float bestScore = -1e30f;
    auto consider = [&](const Plan& plan, float score) {
        if (score > bestScore) {
            bestScore = score;
            best = plan;
        }
    };
    // Plans that press the same keys up to a step stand at the same point
    // there, so each is played on from the point where it starts to differ
    // from one played before: a jump plan from the plan without jumps, a
    // plan that hops again from its twin that does not.
    PlanPoint straight[planSteps], hopless[planSteps];
    for (const auto& move : sidewaysMoves) {
        Plan noJump = {move[0], move[1], -1, false};
        int straightEnd = 0;
        float straightScore = playFrom(first, 0, tailEnd, level, noJump, straight, &straightEnd);
        consider(noJump, straightScore);
        for (int delay : jumpDelays) {
            if (delay < 0)
                continue;
            Plan once = {move[0], move[1], delay, false};
            Plan again = {move[0], move[1], delay, true};
            if (delay >= straightEnd) {
                consider(once, straightScore);
                consider(again, straightScore);
                continue;
            }
            int onceEnd = 0;
            float onceScore =
                playFrom(straight[delay], delay, tailEnd, level, once, hopless, &onceEnd);
            consider(once, onceScore);
            int hop = firstHop(hopless, delay, onceEnd);
            consider(again, hop < onceEnd ? playFrom(hopless[hop], hop, tailEnd, level, again)
                                          : onceScore);
        }
    }
    BotKeys keys = {false, false, false};
    int sideways = best.sidewaysSteps > 0 ? best.sideways : PLAN_RIGHT;
    keys.right = sideways == PLAN_RIGHT;
    keys.left = sideways == PLAN_LEFT;
    keys.up = best.jumpAt == 0;
    return keys;
}
