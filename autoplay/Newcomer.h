// Newcomer: a player on his first evening, who does not plan. He sees only
// the screen (the clouds in view, the pirate and how far he moved since the
// last frame), holds Right, and jumps when the pirate comes to the edge of
// the cloud he stands on and the cells ahead are a gap. He times the jump by
// eye: the press comes a reaction time after the frame he judged it from,
// early or late by a random amount. Beyond that he has only the skills the
// levels have shown him: a level's own lesson from his first miss on it (a
// fall, or a landing lower than he jumped from), the lessons of the levels
// before it from the start. His randomness comes from his own seeded
// generator, never from the game's, so a seed repeats a race exactly.
#ifndef NEWCOMER_H
#define NEWCOMER_H

#include <random>

#include "Bot.h"

class Actor;
class Map;

// What the levels teach, in their order; a newcomer knows the lessons of
// the levels before the one he plays.
enum NewcomerSkill {
    SKILL_HIGH_ROAD = 1,   // level 2: jump up onto a higher cloud ahead
    SKILL_LAND_SHORT = 2,  // level 3: let go of Right in the air to land on a short cloud
    SKILL_LONG_JUMP = 4,   // level 4: jump at the very end of a cloud, for a wide gap
};

// The skill a level teaches; 0 for the first, whose lesson (jumping a gap
// at the edge) he has from the start.
int lessonOfLevel(int level);

class Newcomer
{
public:
    static const int QUEUE = 64;  // steps decided ahead; above any reaction time

    Newcomer();
    ~Newcomer();

    void init();
    // For a race on `level` (1 to LEVEL_COUNT), with his own seed.
    void create(int level, unsigned seed);
    // One logic step: looks at the screen and answers the keys held now.
    BotKeys move(const Actor& pirate, Map& map, float camX);
    int retSkills() const { return skills; }

private:
    void look(const Actor& pirate, Map& map, float camX);
    void scheduleJump(long at, bool shortHop);
    bool rightHeld(long step) const;

    std::mt19937 random;
    int skills;
    int lesson;         // the skill this level teaches, learned at the first miss
    long now;
    bool up[QUEUE];
    long jumpBusyUntil; // a decided jump is under way until this step
    long releaseFrom;   // Right let go from this step for a short hop
    long releaseUntil;  // ... up to this one
    bool seenBefore;    // a frame was seen before this one
    float lastX, lastY; // where the pirate was in it
    bool wasAirborne;
    int takeOffRow;     // the row of the cloud he last jumped or stepped off from
};

#endif
