#include "Bot.h"

#include <cmath>
#include <initializer_list>

#include "Actor.h"
#include "Map.h"

namespace {

// The game's constants, as the pirate, the level and the camera use them.
const float gravity = 1.3f;
const int halfWidth = 60;
const int halfHeight = 80;
const int clearance = 2;
const int cell = Map::CELL;
const float normScroll = 7.0f;
const float scrollStep = 0.4f;
const int lookAhead = 400;
const int pushDistance = 70;
const int fallLimit = 800;
const int viewWidth = 800;
const int levelWidth = Map::COLUMNS * Map::CELL;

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
    float x, y, vx, vy;
    bool onGround, jumping;
    float accel, jumpPower, friction, maxSpeed;
    int speedLevel, jumpLevel;
    float camX, camSpeed;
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

// Game division truncates toward zero, so -29 to -1 fall in cell 0.
int cellOf(int p)
{
    return p / cell;
}

// The topmost solid point of pixel column px within [top, bottom), or -1.
int firstSolid(const LevelView& level, const Wear& wear, int px, int top, int bottom)
{
    for (int py = top; py < bottom;) {
        if (lifeAt(level, wear, cellOf(px), cellOf(py)) > 0)
            return py;
        py = py >= 0 ? (py / cell + 1) * cell : py + 1;
    }
    return -1;
}

// The landing test: the leftmost column with a solid point in the band that
// the box's bottom edge sweeps, each column from the top; one probe lands.
void land(Sim& s, const LevelView& level)
{
    if (s.vy > 0) {
        int left = int(s.x) - halfWidth;
        int right = int(s.x) + halfWidth - 1;
        int top = int(s.y) + halfHeight;
        // The band's rows: j from halfHeight while j < halfHeight + vy.
        int rows = int(std::ceil(s.vy));
        for (int px = left; px <= right;) {
            int py = firstSolid(level, s.wear, px, top, top + rows);
            if (py >= 0) {
                int c = cellOf(px), r = cellOf(py);
                if (level.crumbling[c - level.firstColumn][r])
                    s.wear.hit(c, r);
                s.vy = 0;
                s.y += float(py - top - clearance);
                s.onGround = true;
                s.jumping = false;
                return;
            }
            // Every pixel column of one cell answers alike.
            px = px >= 0 ? (px / cell + 1) * cell : px + 1;
        }
    }
    if (s.vy != 0)
        s.onGround = false;
}

void applyItem(Sim& s, int kind)
{
    if (kind == 1 && s.speedLevel < 4) {
        s.maxSpeed += 1.0f;
        s.accel += 0.1f;
        s.speedLevel++;
    } else if (kind == 2 && s.speedLevel > -3) {
        s.maxSpeed -= 1.0f;
        s.accel -= 0.1f;
        s.speedLevel--;
    } else if (kind == 3 && s.jumpLevel < 4) {
        s.jumpPower += 2.0f;
        s.jumpLevel++;
    } else if (kind == 4 && s.jumpLevel > -3) {
        s.jumpPower -= 2.0f;
        s.jumpLevel--;
    } else {
        return;
    }
    s.itemScore += itemWorth[kind];
}

// Items touched in slot order; the first one with an effect ends the search.
void collect(Sim& s, const LevelView& level)
{
    int bx = int(s.x) - halfWidth, by = int(s.y) - halfHeight;
    int bw = 2 * halfWidth, bh = 2 * halfHeight;
    for (int i = 0; i < level.nItems; i++) {
        const Item& it = level.items[i];
        if (s.taken[i / 64] & (1ULL << (i % 64)))
            continue;
        if (it.x + it.w < bx || it.x > bx + bw || it.y + it.h < by || it.y > by + bh)
            continue;
        s.taken[i / 64] |= 1ULL << (i % 64);
        if (it.kind != 0) {
            applyItem(s, it.kind);
            return;
        }
    }
}

// The camera's step: push, look-ahead, scroll, and the catch after a fall,
// which ends the plan.
void scroll(Sim& s)
{
    if (s.x - s.camX < pushDistance)
        s.x = s.camX + pushDistance;
    if (s.x - s.camX >= lookAhead) {
        while (s.x - s.camX >= lookAhead)
            s.camX += 1;
    } else if (s.camSpeed > normScroll + scrollStep) {
        s.camSpeed -= scrollStep;
    }
    if (s.camSpeed < normScroll)
        s.camSpeed += scrollStep;
    s.camX += s.camSpeed;
    if (s.camX < 0)
        s.camX = 0;
    if (s.camX + viewWidth >= levelWidth)
        s.camX = levelWidth - viewWidth;
    if (s.y + 2 * halfHeight > fallLimit)
        s.fallen = true;
}

// One logic step with the given keys, in the game's order.
void step(Sim& s, const LevelView& level, int sideways, bool up, int stepNo)
{
    float fx = 0, fy = gravity;
    if (std::fabs(s.vx) > s.friction)
        s.vx = s.vx > 0 ? s.vx - s.friction : s.vx + s.friction;
    else
        s.vx = 0;
    float push = s.onGround ? s.accel : s.accel / 2;
    if (sideways == 2) {
        if (s.vx > -s.maxSpeed)
            fx -= push;
    } else if (sideways == 0) {
        if (s.vx < s.maxSpeed)
            fx += push;
    }
    if (up && !s.jumping && s.onGround) {
        fy -= s.jumpPower;
        s.jumping = true;
    }
    scroll(s);
    if (s.fallen)
        return;
    s.x += s.vx;
    s.y += s.vy;
    s.vx += fx;
    s.vy += fy;
    land(s, level);
    collect(s, level);
    if (!s.finished && s.x >= level.finish) {
        s.finished = true;
        s.finishStep = stepNo;
    }
}

// Plans are compared by where they stand after the same number of steps.
// Then each is played on up to the same place, so that a plan can neither
// dodge an item or a fall by putting it off beyond the horizon nor meet more
// of them for having run further; a fall that late counts less, since there
// is still time to replan.
float playPlan(Sim s, const LevelView& level, const Plan& plan)
{
    bool jumped = false;
    float progress = 0;
    float tailEnd = s.x + horizon * s.maxSpeed + tailDistance;
    int n = 0;
    for (; n < horizon + tailSteps && !s.fallen && !s.finished; n++) {
        if (n == horizon)
            progress = s.x + 4.0f * s.vx;
        if (n > horizon && s.x >= tailEnd)
            break;
        int sideways = n < plan.sidewaysSteps ? plan.sideways : 0;
        bool up = false;
        if (!jumped && plan.jumpAt >= 0 && n >= plan.jumpAt)
            up = true;
        else if (jumped && plan.hopAgain)
            up = true;
        bool wasJumping = s.jumping;
        step(s, level, sideways, up, n);
        if (!wasJumping && s.jumping)
            jumped = true;
    }
    if (s.finished)
        return finishWorth - 100.0f * s.finishStep + s.itemScore;
    if (s.fallen && n <= horizon)
        return -fallCost + s.x;
    return progress + s.itemScore - (s.fallen ? lateFallCost : 0);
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
    s.x = pirate.retPos().retXAsPos();
    s.y = pirate.retPos().retYAsPos();
    s.vx = pirate.retVel().retXAsPos();
    s.vy = pirate.retVel().retYAsPos();
    s.onGround = pirate.retOnGround();
    s.jumping = pirate.retJumping();
    const TActorAtts& atts = pirate.retAtts();
    s.accel = atts.accel;
    s.jumpPower = atts.jumpPower;
    s.friction = atts.friction;
    s.maxSpeed = atts.maxSpeed;
    s.speedLevel = pirate.retSpeedLevel();
    s.jumpLevel = pirate.retJumpLevel();
    s.camX = camX;
    s.camSpeed = camSpeed;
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
    viewLevel(level, map, start.x);
    Plan best = {0, 0, -1, false};
    float bestScore = -1e30f;
    for (const auto& move : sidewaysMoves)
        for (int delay : jumpDelays)
            for (bool hop : {false, true}) {
                if (delay < 0 && hop)
                    continue;
                Plan plan = {move[0], move[1], delay, hop};
                float score = playPlan(start, level, plan);
                if (score > bestScore) {
                    bestScore = score;
                    best = plan;
                }
            }
    BotKeys keys = {false, false, false};
    int sideways = best.sidewaysSteps > 0 ? best.sideways : 0;
    keys.right = sideways == 0;
    keys.left = sideways == 2;
    keys.up = best.jumpAt == 0;
    return keys;
}
