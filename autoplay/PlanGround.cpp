#include "PlanGround.h"

#include <cmath>

#include "characters/Actor.h"
#include "world/Powerup.h"

int Wear::hitsOn(int c, int r) const
{
    for (int i = 0; i < n; i++)
        if (column[i] == c && row[i] == r)
            return hits[i];
    return 0;
}

void Wear::hit(int c, int r)
{
    for (int i = 0; i < n; i++)
        if (column[i] == c && row[i] == r) {
            hits[i]++;
            return;
        }
    if (n < CELLS) {
        column[n] = c;
        row[n] = r;
        hits[n++] = 1;
    }
}

void LevelView::readCells(Map& map, int first, int count, bool goOn)
{
    firstColumn = first;
    columns = count < WIDTH ? count : WIDTH;
    carryOn = goOn;
    for (int c = 0; c < columns; c++)
        for (int r = 0; r < Map::ROWS; r++) {
            Tile* tile = map.retTile(firstColumn + c, r);
            bool solid = tile && tile->retActive() && tile->retShape() != 0 &&
                         tile->retBehavour() != 0;
            life[c][r] = solid ? tile->retLife() : 0;
            crumbling[c][r] = solid && tile->retBehavour() == 2;
        }
    finish = map.retFinishPos();
}

void LevelView::readItems(Map& map, float x, float reach)
{
    nItems = 0;
    for (int i = 0; i < map.retPowerupCount(); i++) {
        Powerup* p = map.retPowerup(i);
        if (!p->retActive() || std::fabs(p->retX() - x) > reach)
            continue;
        PlanItem& it = items[nItems++];
        it.x = p->retX();
        it.y = p->retY();
        it.w = p->retAnim().ret_first_w();
        it.h = p->retAnim().ret_first_h();
        it.kind = p->retKind();
    }
}

int LevelView::slotOf(int c) const
{
    int i = c - firstColumn;
    if (i < 0 || columns <= 0)
        return -1;
    if (i >= columns)
        return carryOn ? columns - 1 : -1;
    return i;
}

int LevelView::lifeAt(const Wear& wear, int c, int r) const
{
    int i = slotOf(c);
    if (i < 0 || r < 0 || r >= Map::ROWS)
        return 0;
    int left = life[i][r];
    if (left > 0 && crumbling[i][r])
        left -= wear.hitsOn(c, r);
    return left;
}

bool PlanGround::checkColWithPoint(int x, int y)
{
    int c = x / Map::CELL, r = y / Map::CELL;
    if (level.lifeAt(wear, c, r) <= 0)
        return false;
    if (level.crumbling[level.slotOf(c)][r])
        wear.hit(c, r);
    return true;
}

PlanState planStart(const Actor& pirate, float camX, float camSpeed)
{
    PlanState s = PlanState();
    s.body = pirate.retBody();
    s.view = {camX, camSpeed, Camera::NORMAL_SPEED};
    return s;
}

namespace {

// Items touched in slot order; the first one that is not a decoy ends the
// search, as in the game.
int collect(PlanState& s, const LevelView& level)
{
    int bx = s.body.boxLeft(), by = s.body.boxTop();
    for (int i = 0; i < level.nItems; i++) {
        const PlanItem& it = level.items[i];
        unsigned long long bit = 1ULL << (i % 64);
        if (s.taken[i / 64] & bit)
            continue;
        if (!Powerup::touches(it.x, it.y, it.w, it.h, bx, by, s.body.width, s.body.height))
            continue;
        s.taken[i / 64] |= bit;
        if (it.kind != ITEM_DECOY)
            return s.body.takeItem(it.kind) ? it.kind : 0;
    }
    return 0;
}

} // namespace

int planStep(PlanState& s, const LevelView& level, int sideways, bool up)
{
    if (s.fallen)
        return 0;
    s.body.resetForces();
    if (sideways == PLAN_LEFT)
        s.body.keyLeft();
    else if (sideways == PLAN_RIGHT)
        s.body.keyRight();
    if (up)
        s.body.keyUp();
    if (s.view.move(s.body)) {
        s.fallen = true;
        return 0;
    }
    s.body.advance();
    PlanGround ground = {level, s.wear};
    s.body.checkDown(ground);
    return collect(s, level);
}
