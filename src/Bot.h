// Bot: a computer player for tests and level tools. Each step it reads the
// level through Map's queries and the pirate through Actor's accessors, tries
// a few dozen short key plans on its own copy of the pirate's physics and the
// camera (jump now, a little later or not at all; run on, let go or back off
// for a moment), and holds the arrow keys of the plan that gets furthest
// without falling, counting the items it would take on the way. It only
// reads: its probes neither wear down clouds nor collect items.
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
