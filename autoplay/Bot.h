// Bot: a computer player that plans ahead. Each step it reads the
// level through Map's accessors, copies the pirate's movement state and the
// camera, and plays a few dozen short key plans on the copies with the game's
// own step (PlanSearch: jump now, a little later or not at all; run on, let
// go or back off for a moment); it holds the arrow keys of the plan that gets
// furthest without falling, counting the items it would take on the way and
// the finish line. It only
// reads: its plans wear down clouds and take items in a view of their own.
#ifndef BOT_H
#define BOT_H

class Actor;
class Map;

// The arrow keys to hold for one logic step.
struct BotKeys {
    bool left;
    bool right;
    bool up;
};

class Bot
{
public:
    Bot();
    ~Bot();

    void init();
    // camX and camSpeed are the camera's position and scroll speed.
    BotKeys move(const Actor& pirate, Map& map, float camX, float camSpeed);
};

#endif
