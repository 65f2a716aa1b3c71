#include "Newcomer.h"

#include <cmath>

#include "characters/Actor.h"
#include "movement/Camera.h"
#include "world/Map.h"

namespace {

const int cell = Map::CELL;
const int reactionSteps = 9;   // 270 ms from seeing to pressing
const int spreadSteps = 3;     // a press comes up to 90 ms early or late
const int tapSteps = 4;        // how long up is held for a jump
const int flightSteps = 29;    // a jump from level ground, up and down again
const int stepDown = 2;        // rows below the feet that still count as ground ahead
const int shortCloud = 6;      // a cloud this many cells long or less is short
const long never = 1L << 40;

// A cloud cell as the screen shows it: only the columns in view, and only
// clouds that have not given way.
bool seenSolid(Map& map, float camX, int c, int r)
{
    int first = int(camX) / cell, last = (int(camX) + Camera::VIEW_WIDTH - 1) / cell;
    if (c < first || c > last || r < 0 || r >= Map::ROWS)
        return false;
    Tile* t = map.retTile(c, r);
    return t && t->retActive() && bearsLanding(t->retState());
}

bool anySolid(Map& map, float camX, int c, int rowFrom, int rowTo)
{
    for (int r = rowFrom; r <= rowTo; r++)
        if (seenSolid(map, camX, c, r))
            return true;
    return false;
}

// The first column from c on that holds a cloud within the rows; -1 if none
// in the next `reach` columns.
int nextCloud(Map& map, float camX, int c, int reach, int rowFrom, int rowTo, int* row)
{
    for (int i = c; i < c + reach; i++)
        for (int r = rowFrom; r <= rowTo; r++)
            if (seenSolid(map, camX, i, r)) {
                *row = r;
                return i;
            }
    return -1;
}

int runLength(Map& map, float camX, int c, int r)
{
    int n = 0;
    while (n < 40 && seenSolid(map, camX, c + n, r))
        n++;
    return n;
}

} // namespace

int lessonOfLevel(int level)
{
    switch (level) {
    case 2:
        return SKILL_HIGH_ROAD;
    case 3:
        return SKILL_LAND_SHORT;
    case 4:
        return SKILL_LONG_JUMP;
    default:
        return 0;
    }
}

Newcomer::Newcomer()
{
    init();
}

Newcomer::~Newcomer()
{
}

void Newcomer::init()
{
    random.seed(1);
    skills = 0;
    lesson = 0;
    now = 0;
    for (bool& u : up)
        u = false;
    jumpBusyUntil = -1;
    releaseFrom = never;
    releaseUntil = never;
    seenBefore = false;
    lastX = lastY = 0;
    wasAirborne = false;
    takeOffRow = Map::ROWS;
}

void Newcomer::create(int level, unsigned seed)
{
    init();
    random.seed(seed);
    for (int l = 1; l < level; l++)
        skills |= lessonOfLevel(l);
    lesson = lessonOfLevel(level);
}

bool Newcomer::rightHeld(long step) const
{
    return step < releaseFrom || step >= releaseUntil;
}

void Newcomer::scheduleJump(long at, bool shortHop)
{
    int spread = int(random() % (2 * spreadSteps + 1)) - spreadSteps;
    at += spread;
    if (at <= now)
        at = now + 1;
    for (long t = at; t < at + tapSteps && t < now + QUEUE; t++)
        up[t % QUEUE] = true;
    jumpBusyUntil = at + tapSteps;
    if (shortHop) {
        releaseFrom = at;
        releaseUntil = never;
    }
}

// Judges the frame seen now; what it decides is pressed a reaction time
// later.
void Newcomer::look(const Actor& pirate, Map& map, float camX)
{
    float x = pirate.retPos().retXAsPos(), y = pirate.retPos().retYAsPos();
    float vx = 0, vy = 0;
    bool putBack = seenBefore && y < lastY - 300;  // a fall: back at the top of the view
    if (seenBefore && !putBack) {
        vx = x - lastX;
        vy = y - lastY;
    }
    seenBefore = true;
    lastX = x;
    lastY = y;
    int feetRow = (int(y) + pirate.retHeight() / 2 + 3) / cell;
    int halfWidth = pirate.retWidth() / 2;
    bool onCloud = false;
    if (std::fabs(vy) <= 2.0f)
        for (int c = int(x - halfWidth) / cell; c <= int(x + halfWidth - 1) / cell; c++)
            onCloud = onCloud || seenSolid(map, camX, c, feetRow);
    bool missed = putBack;
    if (onCloud) {
        if (wasAirborne && feetRow > takeOffRow + 1)
            missed = true;  // came down lower than he went up
        if (wasAirborne && now > releaseFrom && releaseUntil == never)
            releaseUntil = now + reactionSteps;  // landed: back on Right
        takeOffRow = feetRow;
        wasAirborne = false;
    } else {
        wasAirborne = true;
    }
    if (missed)
        skills |= lesson;
    if (!onCloud || now < jumpBusyUntil)
        return;
    float speed = vx > 1.0f ? vx : 1.0f;
    int column = int(x) / cell;
    // The edge of the cloud under him, if it is in view.
    int edge = column;
    while (edge < column + 30 && seenSolid(map, camX, edge, feetRow))
        edge++;
    bool edgeSeen = edge < column + 30 && edge * cell < camX + Camera::VIEW_WIDTH;
    bool gap = edgeSeen && !anySolid(map, camX, edge, feetRow, feetRow + stepDown) &&
               !anySolid(map, camX, edge + 1, feetRow, feetRow + stepDown);
    // A higher cloud starting ahead: the high road, once learned.
    int highRow = 0;
    int high = (skills & SKILL_HIGH_ROAD)
                   ? nextCloud(map, camX, column + 1, 8, feetRow - 4, feetRow - 2, &highRow)
                   : -1;
    if (high >= 0 && (runLength(map, camX, high, highRow) < 5 || (gap && edge < high)))
        high = -1;
    float aim;
    bool shortHop = false;
    if (high >= 0) {
        aim = high * cell - 200.0f;
    } else if (gap) {
        int landRow = 0;
        int land = nextCloud(map, camX, edge + 2, 16, feetRow - 3, feetRow + 3, &landRow);
        bool wide = land < 0 || land - edge > 12;
        // Jumps when his middle comes to the edge; once taught, at the very
        // end of the cloud when the gap is wide.
        aim = edge * cell - cell;
        if ((skills & SKILL_LONG_JUMP) && wide)
            aim = edge * cell + 20.0f;
        if ((skills & SKILL_LAND_SHORT) && land >= 0) {
            int length = runLength(map, camX, land, landRow);
            bool endSeen = (land + length) * cell < camX + Camera::VIEW_WIDTH;
            float farEnd = (land + length) * cell + 40.0f;
            bool alone = !anySolid(map, camX, land + length, landRow - 1, landRow + 1) &&
                         !anySolid(map, camX, land + length + 1, landRow - 1, landRow + 1);
            shortHop = endSeen && length <= shortCloud && alone && aim + speed * flightSteps > farEnd;
        }
    } else {
        return;
    }
    float stepsToAim = (aim - x) / speed;
    if (stepsToAim > reactionSteps)
        return;
    scheduleJump(now + reactionSteps, shortHop);
}

BotKeys Newcomer::move(const Actor& pirate, Map& map, float camX)
{
    look(pirate, map, camX);
    BotKeys keys = {false, rightHeld(now), up[now % QUEUE]};
    up[now % QUEUE] = false;
    now++;
    return keys;
}
