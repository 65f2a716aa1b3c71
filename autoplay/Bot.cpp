#include "Bot.h"

#include <cmath>
#include <initializer_list>

#include "Actor.h"
#include "Camera.h"
#include "Map.h"
#include "PirateBody.h"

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

struct Item {
    int x, y, w, h, kind;
};

// What the bot knows of the level for one decision: the finish, the items
// still there near the pirate, and the clouds read straight from the map.
struct LevelView {
    static const int WIDTH = 120;  // columns read around the pirate
    int firstColumn;
    int life[WIDTH][Map::ROWS];  // 0 for sky or a cloud that has given way
    bool crumbling[WIDTH][Map::ROWS];
    int finish;
    Item items[Map::SLOTS];
    int nItems;
};

// Cells that a plan has worn down, so a crumbling cloud gives way in the
// plan as it would in the game.
struct Wear {
    int column[16], row[16], hits[16];
    int n;
    int hitsOn(int c, int r) const
    {
        for (int i = 0; i < n; i++)
            if (column[i] == c && row[i] == r)
                return hits[i];
        return 0;
    }
    void hit(int c, int r)
    {
        for (int i = 0; i < n; i++)
            if (column[i] == c && row[i] == r) {
                hits[i]++;
                return;
            }
        if (n < 16) {
            column[n] = c;
            row[n] = r;
            hits[n++] = 1;
        }
    }
};

// The pirate and the camera as one plan sees them.
struct Sim {
    PirateBody body;
    Camera view;
    bool fallen, finished;
    int finishStep;
    float itemScore;
    unsigned long long taken[2];
    Wear wear;
};

// A key plan: a horizontal move for the first steps, then right; the up key
// held from a given step until the jump starts, then a rule for later jumps.
struct Plan {
    int sideways;     // 0 right, 1 no arrow, 2 left, for the first `sidewaysSteps` steps
    int sidewaysSteps;
    int jumpAt;       // step from which up is held for the first jump; -1 never
    bool hopAgain;    // after the first jump lands, jump again whenever possible
};

// Life left in a cell as the plan stands: 0 for sky.
int lifeAt(const LevelView& level, const Wear& wear, int c, int r)
{
    if (c < level.firstColumn || c >= level.firstColumn + LevelView::WIDTH || r < 0 ||
        r >= Map::ROWS)
        return 0;
    int life = level.life[c - level.firstColumn][r];
    if (life > 0 && level.crumbling[c - level.firstColumn][r])
        life -= wear.hitsOn(c, r);
    return life;
}

// The collision query of one plan: the level as read for this decision,
// with the wear this plan's landings have put on crumbling clouds.
struct PlanGround {
    const LevelView& level;
    Wear& wear;

    bool checkColWithPoint(int x, int y)
    {
        int c = x / cell, r = y / cell;
        if (lifeAt(level, wear, c, r) <= 0)
            return false;
        if (level.crumbling[c - level.firstColumn][r])
            wear.hit(c, r);
        return true;
    }
};

// Items touched in slot order; the first one with an effect ends the search.
void collect(Sim& s, const LevelView& level)
{
    int bx = s.body.boxLeft(), by = s.body.boxTop();
    for (int i = 0; i < level.nItems; i++) {
        const Item& it = level.items[i];
        if (s.taken[i / 64] & (1ULL << (i % 64)))
            continue;
        if (!Powerup::touches(it.x, it.y, it.w, it.h, bx, by, s.body.width, s.body.height))
            continue;
        s.taken[i / 64] |= 1ULL << (i % 64);
        if (it.kind != ITEM_DECOY) {
            if (s.body.takeItem(it.kind))
                s.itemScore += itemWorth[it.kind];
            return;
        }
    }
}

// One logic step with the given keys, in the game's order; the camera's catch
// after a fall ends the plan.
void step(Sim& s, const LevelView& level, int sideways, bool up, int stepNo)
{
    s.body.resetForces();
    if (sideways == 2)
        s.body.keyLeft();
    else if (sideways == 0)
        s.body.keyRight();
    if (up)
        s.body.keyUp();
    if (s.view.move(s.body)) {
        s.fallen = true;
        return;
    }
    s.body.advance();
    PlanGround ground = {level, s.wear};
    s.body.checkDown(ground);
    collect(s, level);
    if (!s.finished && s.body.pos.retXAsPos() >= level.finish) {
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
    if (s.fallen && steps <= horizon)
        return -fallCost + s.body.pos.retXAsPos();
    return p.progress + s.itemScore - (s.fallen ? lateFallCost : 0);
}

// Plays the plan on from point p, the one before step n, and scores it. With
// a trail it keeps the point before every step it plays, trail[step], and
// the step it stopped at, *end.
float playFrom(PlanPoint p, int n, float tailEnd, const LevelView& level, const Plan& plan,
               PlanPoint* trail = nullptr, int* end = nullptr)
{
    Sim& s = p.s;
    for (; n < planSteps && !s.fallen && !s.finished; n++) {
        if (trail)
            trail[n] = p;
        float x = s.body.pos.retXAsPos();
        if (n == horizon)
            p.progress = x + 4.0f * s.body.vel.retXAsPos();
        if (n > horizon && x >= tailEnd)
            break;
        int sideways = n < plan.sidewaysSteps ? plan.sideways : 0;
        bool up = false;
        if (!p.jumped && plan.jumpAt >= 0 && n >= plan.jumpAt)
            up = true;
        else if (p.jumped && plan.hopAgain)
            up = true;
        bool wasJumping = s.body.jumping;
        step(s, level, sideways, up, n);
        if (!wasJumping && s.body.jumping)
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
        const PirateBody& body = trail[n].s.body;
        if (trail[n].jumped && !body.jumping && body.onGround)
            return n;
    }
    return end;
}

void viewLevel(LevelView& level, Map& map, float pirateX)
{
    level.firstColumn = int(pirateX) / cell - LevelView::WIDTH / 4;
    for (int c = 0; c < LevelView::WIDTH; c++)
        for (int r = 0; r < Map::ROWS; r++) {
            Tile* tile = map.retTile(level.firstColumn + c, r);
            bool solid = tile && tile->retActive() && tile->retShape() != 0 &&
                         tile->retBehavour() != 0;
            level.life[c][r] = solid ? tile->retLife() : 0;
            level.crumbling[c][r] = solid && tile->retBehavour() == 2;
        }
    level.finish = map.retFinishPos();
    level.nItems = 0;
    // Only items the pirate can reach within a plan count; their order is
    // kept, since it decides which of two touched items is collected.
    for (int i = 0; i < map.retPowerupCount(); i++) {
        Powerup* p = map.retPowerup(i);
        if (!p->retActive() || std::fabs(p->retX() - pirateX) > 1500)
            continue;
        Item& it = level.items[level.nItems++];
        it.x = p->retX();
        it.y = p->retY();
        it.w = p->retAnim().ret_first_w();
        it.h = p->retAnim().ret_first_h();
        it.kind = p->retKind();
    }
}

Sim startFrom(const Actor& pirate, float camX, float camSpeed)
{
    Sim s = Sim();
    s.body = pirate.retBody();
    s.view = {camX, camSpeed, Camera::NORMAL_SPEED};
    return s;
}

const int jumpDelays[] = {-1, 0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 18, 22, 27};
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
    Sim start = startFrom(pirate, camX, camSpeed);
    viewLevel(level, map, start.body.pos.retXAsPos());
    float tailEnd =
        start.body.pos.retXAsPos() + horizon * start.body.atts.maxSpeed + tailDistance;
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
    int sideways = best.sidewaysSteps > 0 ? best.sideways : 0;
    keys.right = sideways == 0;
    keys.left = sideways == 2;
    keys.up = best.jumpAt == 0;
    return keys;
}
