// Actor: the pirate the player steers. A box of fixed size whose position is
// its centre; it runs with a capped speed, is slowed by friction, falls under
// gravity, jumps from the ground and lands on the level's solid cells. Cells
// stop only a downward move, so every cloud is a platform that can be entered
// from the sides and from below. Items raise or lower its running speed and
// jump strength within fixed limits, with a message and a sound; the item
// display in the top right corner shows the levels reached.
#ifndef ACTOR_H
#define ACTOR_H

#include <allegro.h>

#include "CAnim.h"
#include "Object.h"
#include "vector2.h"

class Map;

// The four movement attributes, in pixels and pixels per logic step.
struct TActorAtts {
    float accel;      // added per step while an arrow key is held; half in the air
    float jumpPower;  // upward velocity a jump gives
    float friction;   // horizontal velocity taken away every step
    float maxSpeed;   // the arrow keys accelerate up to this speed
};

class Actor : public Object
{
public:
    Actor();
    ~Actor();

    void init();
    void create(Vector2 startPos, int newWidth, int newHeight, TActorAtts newAtts,
                const char* animFile);
    void setDatafile(DATAFILE* newDatafile) { datafile = newDatafile; }

    Vector2 retPos() const { return pos; }
    void setPos(Vector2 newPos) { pos = newPos; }
    void setVel(Vector2 newVel) { vel = newVel; }
    int retWidth() const { return width; }
    int retHeight() const { return height; }

    void resetForces();
    void applyFriction();
    void keyLeft();
    void keyRight();
    void keyUp();
    void keyDown();
    void jump();
    void move(Map* map);
    void checkDown(Map* map);
    bool checkFinished(Map* map);
    void draw(BITMAP* bmp, int camX, int camY);

    // Read by tests, tools and the bot.
    Vector2 retVel() const { return vel; }
    const TActorAtts& retAtts() const { return atts; }
    bool retOnGround() const { return onGround; }
    bool retJumping() const { return jumping; }
    bool retFacingLeft() const { return facingLeft; }
    int retSpeedLevel() const { return speedLevel; }
    int retJumpLevel() const { return jumpLevel; }
    const char* retMessage() const { return message; }
    int retMessageTimer() const { return messageTimer; }
    CAnim& retAnim() { return anim; }

private:
    void animationRate();
    void collectItems(Map* map);
    void itemEffect(int phrase, int sample);
    void drawItemRow(BITMAP* bmp, int y, int labelPhrase, int level);

    Vector2 pos;
    Vector2 vel;
    Vector2 force;
    int width;
    int height;
    TActorAtts startAtts;
    TActorAtts atts;
    bool jumping;
    bool onGround;
    CAnim anim;
    bool facingLeft;
    int speedLevel;
    int jumpLevel;
    int maxLevel;
    DATAFILE* datafile;
    char message[80];
    int messageTimer;
};

#endif
