#include "PlayerModel.h"

#include <cmath>

#include "Actor.h"
#include "Map.h"

namespace {

// The game's constants as a player learns them by playing.
const float gravity = 1.3f;
const int halfWidth = 60;
const int halfHeight = 80;
const int clearance = 2;
const int cell = Map::CELL;
const float normScroll = 7.0f;
const float scrollStep = 0.4f;
const int pushDistance = 70;
const int lookAhead = 400;
const int fallLimit = 800;
const int viewWidth = 800;

const int horizon = 36;   // steps a plan is followed after the reaction time
const int tapSteps = 4;   // how long the up key is held for a jump

// The screen as seen: solid cells of the columns in view.
struct Sight {
    static const int WIDTH = viewWidth / cell + 2;
    int firstColumn;
    bool solid[WIDTH][Map::ROWS];

    bool at(int c, int r) const
    {
        if (r < 0 || r >= Map::ROWS)
            return false;
        int i = c - firstColumn;
        if (i < 0)
            return false;
        if (i >= WIDTH)
            i = WIDTH - 1;  // past the screen's edge: as far as it was seen
        return solid[i][r];
    }
};

struct Motion {
    float x, y, vx, vy;
    bool onGround, jumping;
    float accel, jumpPower, friction, maxSpeed;
    float camX, camSpeed;
    bool fallen;
};

void lookAt(Sight& sight, Map& map, float camX)
{
    sight.firstColumn = int(camX) / cell;
    for (int i = 0; i < Sight::WIDTH; i++)
        for (int r = 0; r < Map::ROWS; r++) {
            Tile* tile = map.retTile(sight.firstColumn + i, r);
            sight.solid[i][r] = tile && tile->retActive() && tile->retShape() != 0 &&
                                tile->retBehavour() != 0 && tile->retLife() > 0;
        }
}

// Lands on the first column, left to right, with a solid cell in the band
// the box's bottom edge sweeps.
void land(Motion& m, const Sight& sight)
{
    if (m.vy > 0) {
        int top = int(m.y) + halfHeight;
        int bottom = top + int(std::ceil(m.vy));
        int left = (int(m.x) - halfWidth) / cell, right = (int(m.x) + halfWidth - 1) / cell;
        for (int c = left; c <= right; c++)
            for (int r = top / cell; r * cell < bottom; r++) {
                if (r < 0 || !sight.at(c, r))
                    continue;
                int py = r * cell > top ? r * cell : top;
                m.y += float(py - top - clearance);
                m.vy = 0;
                m.onGround = true;
                m.jumping = false;
                return;
            }
    }
    if (m.vy != 0)
        m.onGround = false;
}

void step(Motion& m, const Sight& sight, int sideways, bool up)
{
    float fx = 0, fy = gravity;
    if (std::fabs(m.vx) > m.friction)
        m.vx = m.vx > 0 ? m.vx - m.friction : m.vx + m.friction;
    else
        m.vx = 0;
    float push = m.onGround ? m.accel : m.accel / 2;
    if (sideways == 2 && m.vx > -m.maxSpeed)
        fx -= push;
    else if (sideways == 0 && m.vx < m.maxSpeed)
        fx += push;
    if (up && !m.jumping && m.onGround) {
        fy -= m.jumpPower;
        m.jumping = true;
    }
    if (m.x - m.camX < pushDistance)
        m.x = m.camX + pushDistance;
    if (m.x - m.camX >= lookAhead)
        m.camX = m.x - lookAhead + 1;
    else if (m.camSpeed > normScroll + scrollStep)
        m.camSpeed -= scrollStep;
    if (m.camSpeed < normScroll)
        m.camSpeed += scrollStep;
    m.camX += m.camSpeed;
    if (m.y + 2 * halfHeight > fallLimit) {
        m.fallen = true;
        return;
    }
    m.x += m.vx;
    m.y += m.vy;
    m.vx += fx;
    m.vy += fy;
    land(m, sight);
}

Motion motionOf(const Actor& pirate, float camX, float camSpeed)
{
    Motion m;
    m.x = pirate.retPos().retXAsPos();
    m.y = pirate.retPos().retYAsPos();
    m.vx = pirate.retVel().retXAsPos();
    m.vy = pirate.retVel().retYAsPos();
    m.onGround = pirate.retOnGround();
    m.jumping = pirate.retJumping();
    const TActorAtts& atts = pirate.retAtts();
    m.accel = atts.accel;
    m.jumpPower = atts.jumpPower;
    m.friction = atts.friction;
    m.maxSpeed = atts.maxSpeed;
    m.camX = camX;
    m.camSpeed = camSpeed;
    m.fallen = false;
    return m;
}

// Where a plan leaves the pirate: far right is good, a fall is the worst,
// the later the less bad.
float score(Motion m, const Sight& sight, int sideways, int sidewaysSteps, int jumpAt)
{
    for (int n = 0; n < horizon; n++) {
        bool up = jumpAt >= 0 && n >= jumpAt && n < jumpAt + tapSteps;
        step(m, sight, n < sidewaysSteps ? sideways : 0, up);
        if (m.fallen)
            return -100000.0f + 1000.0f * n;
    }
    return m.x + 4.0f * m.vx;
}

const int jumpDelays[] = {-1, 0, 1, 2, 3, 5, 7, 10, 14, 19};
// Run on; let go a moment or long; back off a moment, or a long way to reach
// the ground behind after a fall.
const int sidewaysPlans[][2] = {{0, 0}, {1, 6}, {1, 20}, {2, 4}, {2, 12}, {2, 30}};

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
    Sight sight;
    lookAt(sight, map, camX);
    Motion m = motionOf(pirate, camX, camSpeed);
    int r = traits.reactionSteps;
    for (int n = 0; n < r; n++)
        step(m, sight, sideways[(now + n) % QUEUE], up[(now + n) % QUEUE]);
    long first = now + r;
    int bestSideways = 0, bestJump = -1;
    float best = score(m, sight, 0, 0, -1);
    bool jumpFree = first >= jumpBusyUntil;
    if (best < 0 || !m.onGround) {
        for (const auto& plan : sidewaysPlans)
            for (int jumpAt : jumpDelays) {
                if (jumpAt >= 0 && !jumpFree)
                    continue;
                float s = score(m, sight, plan[0], plan[1], jumpAt);
                if (s > best + 1.0f) {
                    best = s;
                    bestSideways = plan[1] > 0 ? plan[0] : 0;
                    bestJump = jumpAt;
                }
            }
    }
    sideways[first % QUEUE] = static_cast<signed char>(bestSideways);
    if (bestJump == 0 && jumpFree)
        tapUp(first + spreadSteps());
    else if (jumpFree && random() % traits.needlessJumpSteps == 0)
        tapUp(first);
}

BotKeys PlayerModel::move(const Actor& pirate, Map& map, float camX, float camSpeed)
{
    decide(pirate, map, camX, camSpeed);
    int s = sideways[now % QUEUE];
    BotKeys keys = {s == 2, s == 0, up[now % QUEUE]};
    up[now % QUEUE] = false;
    now++;
    return keys;
}
