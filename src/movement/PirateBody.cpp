/*
 * Carries out the parts of one movement step on a pirate's own state. resetForces must come first
 * because it overwrites the gathered force; the keys then add to it and advance spends it. Landing
 * and items follow the motion.
 */
#include "movement/PirateBody.h"

#include "world/Powerup.h"
#include "helpers/standards.h"

void PirateBody::resetForces()
{
    // Made once: a planner resets the forces of many copies.
    static const Vector2 gravityForce = makeVector2(0, GRAVITY, -1);
    force = gravityForce;
    applyFriction();
}

void PirateBody::applyFriction()
{
    float vx = vel.retXAsPos();
    // A speed below the friction becomes 0, so 0.3 less 0.4 does not turn him round.
    if (abval(vx) > atts.friction)
        vx = vx > 0 ? vx - atts.friction : vx + atts.friction;
    else
        vx = 0;
    vel = makeVector2(vx, vel.retYAsPos(), -1);
}

void PirateBody::keyRight()
{
    // The speed is tested before the push, so 14.9 may still gain the full 2.5.
    if (vel.retXAsPos() < atts.maxSpeed)
        force += makeVector2(onGround ? atts.accel : atts.accel / 2, 0, -1);
}

void PirateBody::keyLeft()
{
    if (vel.retXAsPos() > -atts.maxSpeed)
        force += makeVector2(onGround ? -atts.accel : -atts.accel / 2, 0, -1);
}

void PirateBody::keyUp()
{
    if (!jumping && onGround) {
        jump();
        jumping = true;
    }
}

void PirateBody::jump()
{
    force += makeVector2(0, -atts.jumpPower, -1);
}

void PirateBody::advance()
{
    // Position goes first, so a jump lifts him only from the next step on.
    pos += vel;
    vel += force;
}

void PirateBody::landAt(int j)
{
    vel = makeVector2(vel.retXAsPos(), 0, -1);
    // With height 60 and ground at j = 35 he moves 3 down, leaving 2 pixels of clearance.
    pos += makeVector2(0, float(j - height / 2 - LANDING_CLEARANCE), -1);
    onGround = true;
    jumping = false;
}

bool PirateBody::takeItem(int kind)
{
    switch (kind) {
    case ITEM_SPEED_UP:
        if (speedLevel >= maxLevel)
            return false;
        atts.maxSpeed += MAX_SPEED_PER_LEVEL;
        atts.accel += ACCEL_PER_LEVEL;
        speedLevel++;
        return true;
    case ITEM_SPEED_DOWN:
        // With maxLevel 4 the lowest level is -3.
        if (speedLevel <= 1 - maxLevel)
            return false;
        atts.maxSpeed -= MAX_SPEED_PER_LEVEL;
        atts.accel -= ACCEL_PER_LEVEL;
        speedLevel--;
        return true;
    case ITEM_JUMP_UP:
        if (jumpLevel >= maxLevel)
            return false;
        atts.jumpPower += JUMP_POWER_PER_LEVEL;
        jumpLevel++;
        return true;
    case ITEM_JUMP_DOWN:
        if (jumpLevel <= 1 - maxLevel)
            return false;
        atts.jumpPower -= JUMP_POWER_PER_LEVEL;
        jumpLevel--;
        return true;
    default:
        return false;
    }
}
