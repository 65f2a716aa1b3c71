// PirateBody: the pirate's movement as plain state, and one logic step of it
// in parts: forces and friction, the arrow keys, the motion, the landing test
// over a collision query, and the item effects within their limits. It holds
// no animation, sound or picture, so a copy is cheap and safe: the game's
// Actor moves by it, and a planner can try key plans on copies with its own
// collision query.
#ifndef PIRATEBODY_H
#define PIRATEBODY_H

#include "files/LevelCode.h"
#include "world/Map.h"
#include "helpers/vector2.h"

// The four movement attributes, in pixels and pixels per logic step.
struct TActorAtts {
    float accel;      // added per step while an arrow key is held; half in the air
    float jumpPower;  // upward velocity a jump gives
    float friction;   // horizontal velocity taken away every step
    float maxSpeed;   // the arrow keys accelerate up to this speed
};

struct PirateBody {
    // Downward force set at the start of every step.
    static constexpr float GRAVITY = 1.3f;
    // A landing sets the box's bottom edge this many pixels above the ground.
    static const int LANDING_CLEARANCE = 2;
    // Speed and jump levels stay within 1 - ITEM_LEVEL_LIMIT .. ITEM_LEVEL_LIMIT.
    static const int ITEM_LEVEL_LIMIT = 4;
    // What one level of an item changes: the top speed (pixels per step),
    // the acceleration (pixels per step, per step) and the jump (pixels per
    // step upwards).
    static constexpr float MAX_SPEED_PER_LEVEL = 1.0f;
    static constexpr float ACCEL_PER_LEVEL = 0.1f;
    static constexpr float JUMP_POWER_PER_LEVEL = 2.0f;
    // The pirate at a level's start: the centre of his box, in level pixels,
    // and his attributes (TActorAtts) before any item.
    static const int START_X = 60;
    static const int START_Y = 470;
    static constexpr float START_ACCEL = 2.5f;        // pixels per step, per step
    static constexpr float START_JUMP_POWER = 20.0f;  // pixels per step, upwards
    static constexpr float START_FRICTION = 0.4f;     // pixels per step, per step
    static constexpr float START_MAX_SPEED = 15.0f;   // pixels per step

    Vector2 pos;    // centre of the box
    Vector2 vel;
    Vector2 force;  // change of velocity gathered during this step
    int width;
    int height;
    TActorAtts atts;
    bool jumping;   // a jump started and no landing since
    bool onGround;  // the last landing test found ground
    int speedLevel;
    int jumpLevel;
    int maxLevel;

    void resetForces();
    void applyFriction();
    void keyLeft();
    void keyRight();
    void keyUp();
    void jump();
    // The position moves by the velocity from before this step's forces.
    void advance();
    template <class Level> void checkDown(Level& level);
    // The pirate's part of a step after the keys and the camera: he moves by
    // his velocity, moved() sees him there, he lands on the level's solid
    // points and takes the items he touches (the level's checkColWithPoint
    // and checkColWithPowerup). Answers the kind of an item taken with an
    // effect, or ITEM_DECOY.
    template <class Level, class Moved> int move(Level& level, Moved moved);
    // The effect of an item of this kind; false when it has none (kind 0, or
    // the level already at its limit).
    bool takeItem(int kind);
    int boxLeft() const { return int(pos.retXAsPos()) - width / 2; }
    int boxTop() const { return int(pos.retYAsPos()) - height / 2; }

private:
    // Ground found j pixels below the centre.
    void landAt(int j);
};

// The first coordinate after p that lies in another cell: division truncates
// toward zero, so -29 to 29 all lie in cell 0.
inline int nextCellStart(int p)
{
    int cell = p / Map::CELL;
    return p >= 0 || cell == 0 ? (cell + 1) * Map::CELL : cell * Map::CELL + 1;
}

// Probes the band that the bottom edge sweeps in the coming step, leftmost
// column first and each column from the top, and sets the box down on the
// first solid point found. The level answers `checkColWithPoint` alike for
// every point of a cell and changes only on a positive answer (a crumbling
// cloud wears down), so probing the first point of each cell in the band
// lands on the same point, with the same wear, as probing every pixel would.
template <class Level> void PirateBody::checkDown(Level& level)
{
    if (vel.retYAsPos() > 0) {
        int x = int(pos.retXAsPos());
        int y = int(pos.retYAsPos());
        for (int i = -width / 2; i < width / 2; i = nextCellStart(x + i) - x)
            for (int j = height / 2; j < height / 2 + vel.retYAsPos();
                 j = nextCellStart(y + j) - y)
                if (level.checkColWithPoint(x + i, y + j)) {
                    landAt(j);
                    return;
                }
    }
    if (vel.retYAsPos() != 0)
        onGround = false;
}

template <class Level, class Moved> int PirateBody::move(Level& level, Moved moved)
{
    advance();
    moved();
    checkDown(level);
    int kind = level.checkColWithPowerup(boxLeft(), boxTop(), width, height);
    return takeItem(kind) ? kind : ITEM_DECOY;
}

#endif
