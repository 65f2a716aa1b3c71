#include "Bot.h"

#include "characters/Actor.h"
#include "world/Map.h"
#include "PlanSearch.h"

namespace {

const int cell = Map::CELL;

// What the bot makes of a plan. Plans are compared by where they stand after
// the same number of steps. Then each is played on up to the same place, so
// that a plan can neither dodge an item or a fall by putting it off beyond
// the horizon nor meet more of them for having run further; a fall that late
// counts less, since there is still time to replan.
const float fallCost = 100000;
const float lateFallCost = 1500;
const float finishWorth = 50000;

float botScore(const PlanOutcome& p, const PlanPlayer& bot)
{
    if (p.finished)
        return finishWorth - 100.0f * p.finishStep + p.itemScore;
    if (p.fallen && p.steps <= bot.horizon)
        return -fallCost + p.fallX;
    return p.progress + p.itemScore - (p.fallen ? lateFallCost : 0);
}

const int jumpDelays[] = {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 18, 22, 27};
// Run on; let go or back off for a few steps (PlanSideways, steps).
const int sidewaysMoves[][2] = {{0, 0}, {1, 3}, {1, 8}, {1, 16}, {2, 3}, {2, 8}, {2, 16}};

// It looks 40 steps ahead and plays each plan on for up to 60 more or 300
// pixels past where running on would have got; it holds up until a jump
// starts and hops on after landing if that pays. What an item is worth, in
// pixels of progress: speed pays back over the whole race, jump strength
// only where the level needs it.
const PlanPlayer botPlayer = {
    40, 60, 300, jumpDelays, int(sizeof jumpDelays / sizeof *jumpDelays),
    sidewaysMoves, int(sizeof sidewaysMoves / sizeof *sidewaysMoves),
    0, true, false, true, 0.0f, {0, 450, -600, 150, -350}, botScore,
};

// The clouds and items around the pirate, read straight from the map.
void viewLevel(LevelView& level, Map& map, float pirateX)
{
    level.readCells(map, int(pirateX) / cell - LevelView::WIDTH / 4, LevelView::WIDTH, false);
    // Only items the pirate can reach within a plan count.
    level.readItems(map, pirateX, 1500);
}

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
    PlanState start = planStart(pirate, camX, camSpeed);
    viewLevel(level, map, start.body.pos.retXAsPos());
    Plan best = choosePlan(start, level, botPlayer);
    BotKeys keys = {false, false, false};
    keys.right = best.sideways == PLAN_RIGHT;
    keys.left = best.sideways == PLAN_LEFT;
    keys.up = best.jumpAt == 0;
    return keys;
}
