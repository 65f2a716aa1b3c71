// Actor: the pirate the player steers. A box of fixed size whose position is
// its centre; it runs with a capped speed, is slowed by friction, falls under
// gravity, jumps from the ground and lands on the level's solid cells. Cells
// stop only a downward move, so every cloud is a platform that can be entered
// from the sides and from below. Items raise or lower its running speed and
// jump strength within fixed limits, with a message and a sound; the item
// display in the top right corner shows the levels reached. The movement
// itself is its PirateBody's.
#ifndef ACTOR_H
#define ACTOR_H

#include <allegro.h>

#include "world/CAnim.h"
#include "world/Object.h"
#include "movement/PirateBody.h"
#include "helpers/vector2.h"

class Map;

class Actor : public Object
{
public:
    Actor();
    ~Actor();

    void init();
    void create(Vector2 startPos, int newWidth, int newHeight, TActorAtts newAtts,
                const char* animFile);
    void setDatafile(DATAFILE* newDatafile) { datafile = newDatafile; }

    Vector2 retPos() const { return body.pos; }
    void setPos(Vector2 newPos) { body.pos = newPos; }
    void setVel(Vector2 newVel) { body.vel = newVel; }
    int retWidth() const { return body.width; }
    int retHeight() const { return body.height; }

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

    // The movement state, the item levels, the message and the animation.
    Vector2 retVel() const { return body.vel; }
    const TActorAtts& retAtts() const { return body.atts; }
    bool retOnGround() const { return body.onGround; }
    bool retJumping() const { return body.jumping; }
    bool retFacingLeft() const { return facingLeft; }
    int retSpeedLevel() const { return body.speedLevel; }
    int retJumpLevel() const { return body.jumpLevel; }
    const char* retMessage() const { return message; }
    int retMessageTimer() const { return messageTimer; }
    CAnim& retAnim() { return anim; }
    // The movement state alone, which the camera moves and a copy of which
    // can be stepped without touching the pirate.
    PirateBody& retBody() { return body; }
    const PirateBody& retBody() const { return body; }

private:
    void animationRate();
    void itemTaken(int kind);
    void itemEffect(int phrase, int sample);
    void drawItemRow(BITMAP* bmp, int y, int labelPhrase, int level);

    PirateBody body;
    TActorAtts startAtts;
    CAnim anim;
    bool facingLeft;
    DATAFILE* datafile;
    char message[80];
    int messageTimer;
};

#endif
