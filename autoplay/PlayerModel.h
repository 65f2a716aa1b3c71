// PlayerModel: a human-like player for the level tools. It sees only what is
// on screen (the cells and items inside the camera's view; beyond its right
// edge it takes each row to go on as it was last seen), decides by trying a
// few key plans (PlanSearch, with a person's limits) on copies of the
// pirate's body and the camera, and reacts late: what it decides from a frame takes effect a
// reaction time later, with the keys it had already decided running
// meanwhile. Its jumps come early or late by a random amount, and now and
// then it jumps for nothing. Its randomness comes from its own seeded
// generator, never from the game's, so a seed repeats a race exactly.
#ifndef PLAYERMODEL_H
#define PLAYERMODEL_H

#include <random>

#include "Bot.h"

class Actor;
class Map;

// How a kind of player plays, in logic steps of 30 ms.
struct PlayerTraits {
    int reactionSteps;     // from seeing to pressing
    int timingSpreadMs;    // a jump lands up to this early or late
    int needlessJumpSteps; // on average one needless jump in this many steps
};

const PlayerTraits casualPlayer = {8, 70, 300};   // 240 ms, +-70 ms
const PlayerTraits skilledPlayer = {4, 35, 600};  // 120 ms, +-35 ms

class PlayerModel
{
public:
    static const int QUEUE = 64;  // decided steps kept ahead; above any reaction time

    PlayerModel();
    ~PlayerModel();

    void init();
    void create(const PlayerTraits& traits, unsigned seed);
    // One logic step: looks at the screen and answers the keys held now.
    BotKeys move(const Actor& pirate, Map& map, float camX, float camSpeed);

private:
    void decide(const Actor& pirate, Map& map, float camX, float camSpeed);
    void tapUp(long from);
    int spreadSteps();

    PlayerTraits traits;
    std::mt19937 random;
    long now;
    long jumpBusyUntil;  // a decided jump is under way until this step
    signed char sideways[QUEUE];  // per step, a PlanSideways
    bool up[QUEUE];
};

#endif
