#include "Actor.h"

#include <cmath>
#include <cstdio>

#include "Map.h"
#include "main.h"
#include "standards.h"

static const float gravity = 1.3f;
static const int landingClearance = 2;
static const int messageSteps = 40;

Actor::Actor()
    : width(0), height(0), startAtts(), atts(), jumping(false), onGround(false),
      facingLeft(false), speedLevel(0), jumpLevel(0), maxLevel(0), datafile(nullptr),
      message(), messageTimer(0)
{
    init();
}

Actor::~Actor()
{
}

// Position, size, attributes, the ground flags, the message and the
// animation survive: create sets what a level start needs.
void Actor::init()
{
    Object::init();
    vel = makeVector2(0, 0, -1);
    force = makeVector2(0, gravity, -1);
    facingLeft = false;
    speedLevel = 0;
    jumpLevel = 0;
    maxLevel = 4;
    messageTimer = 0;
}

void Actor::create(Vector2 startPos, int newWidth, int newHeight, TActorAtts newAtts,
                   const char* animFile)
{
    init();
    pos = startPos;
    width = newWidth;
    height = newHeight;
    startAtts = newAtts;
    atts = startAtts;
    if (animFile)
        anim.create(animFile);
    active = true;
}

void Actor::resetForces()
{
    force = makeVector2(0, gravity, -1);
    applyFriction();
}

void Actor::applyFriction()
{
    float vx = vel.retXAsPos();
    if (abval(vx) > atts.friction)
        vx = vx > 0 ? vx - atts.friction : vx + atts.friction;
    else
        vx = 0;
    vel = makeVector2(vx, vel.retYAsPos(), -1);
}

void Actor::keyRight()
{
    if (vel.retXAsPos() < atts.maxSpeed)
        force += makeVector2(onGround ? atts.accel : atts.accel / 2, 0, -1);
}

void Actor::keyLeft()
{
    if (vel.retXAsPos() > -atts.maxSpeed)
        force += makeVector2(onGround ? -atts.accel : -atts.accel / 2, 0, -1);
}

void Actor::keyUp()
{
    if (!jumping && onGround) {
        jump();
        jumping = true;
    }
}

void Actor::keyDown()
{
}

void Actor::jump()
{
    force += makeVector2(0, -atts.jumpPower, -1);
}

// The position moves by the velocity from before this step's forces.
void Actor::move(Map* map)
{
    if (!active)
        return;
    pos += vel;
    vel += force;
    animationRate();
    checkDown(map);
    collectItems(map);
    anim.move();
    if (messageTimer > 0)
        messageTimer--;
}

// Faster running plays the animation faster: a smaller speed value is a
// shorter wait between frames.
void Actor::animationRate()
{
    float s = abval(vel.retXAsPos());
    if (s == 0)
        anim.setSpeed(0);
    else if (s < atts.maxSpeed)
        anim.setSpeed(int(std::ceil(atts.maxSpeed - s)));
    else
        anim.setSpeed(1);
}

// Probes the band that the bottom edge sweeps in the coming step, leftmost
// column first and each column from the top, and sets the box down on the
// first solid point found, 2 pixels clear of it. Once the vertical velocity
// is 0 no further point is probed.
void Actor::checkDown(Map* map)
{
    if (vel.retYAsPos() > 0) {
        for (int i = -width / 2; i < width / 2; i++) {
            for (int j = height / 2; j < height / 2 + vel.retYAsPos(); j++) {
                int px = int(pos.retXAsPos()) + i;
                int py = int(pos.retYAsPos()) + j;
                if (!map->checkColWithPoint(px, py))
                    continue;
                vel = makeVector2(vel.retXAsPos(), 0, -1);
                pos += makeVector2(0, float(j - height / 2 - landingClearance), -1);
                onGround = true;
                jumping = false;
            }
        }
    }
    if (vel.retYAsPos() != 0)
        onGround = false;
}

void Actor::collectItems(Map* map)
{
    int left = int(pos.retXAsPos()) - width / 2;
    int top = int(pos.retYAsPos()) - height / 2;
    switch (map->checkColWithPowerup(left, top, width, height)) {
    case 1:
        if (speedLevel < maxLevel) {
            atts.maxSpeed += 1.0f;
            atts.accel += 0.1f;
            speedLevel++;
            itemEffect(4, SND_BOOST);
        }
        break;
    case 2:
        if (speedLevel > 1 - maxLevel) {
            atts.maxSpeed -= 1.0f;
            atts.accel -= 0.1f;
            speedLevel--;
            itemEffect(5, SND_LOSS);
        }
        break;
    case 3:
        if (jumpLevel < maxLevel) {
            atts.jumpPower += 2.0f;
            jumpLevel++;
            itemEffect(7, SND_BOOST);
        }
        break;
    case 4:
        if (jumpLevel > 1 - maxLevel) {
            atts.jumpPower -= 2.0f;
            jumpLevel--;
            itemEffect(8, SND_LOSS);
        }
        break;
    default:
        break;
    }
}

// A phrase longer than the message buffer is cut to fit.
void Actor::itemEffect(int phrase, int sample)
{
    std::snprintf(message, sizeof message, "%s", phrases[phrase]);
    messageTimer = messageSteps;
    play_sample(static_cast<SAMPLE*>(datafile[sample].dat), 255, 128, 1000, 0);
}

bool Actor::checkFinished(Map* map)
{
    return active && pos.retXAsPos() >= map->retFinishPos();
}

void Actor::draw(BITMAP* bmp, int camX, int camY)
{
    if (!active)
        return;
    // Once per drawn frame, and only while moving: a pirate that stops keeps
    // facing the way he last ran.
    float direction = vel.retXAsDir();
    if (direction > 0)
        facingLeft = false;
    else if (direction < 0)
        facingLeft = true;
    int left = int(pos.retXAsPos()) - width / 2 - camX;
    int top = int(pos.retYAsPos()) - height / 2 - camY;
    if (facingLeft)
        anim.draw_h_flipped(bmp, left, top);
    else
        anim.draw(bmp, left, top);
    drawItemRow(bmp, 17, 6, speedLevel);
    drawItemRow(bmp, 47, 9, jumpLevel);
    if (messageTimer > 0)
        textprintf_centre_ex(bmp, static_cast<FONT*>(datafile[FNT_HEADLINE].dat), 400, 100,
                             makecol(200, 0, 0), -1, "%s", message);
}

// One row of the item display in screen coordinates: the label, the bar, and
// one plus mark per level gained or one minus mark per level lost.
void Actor::drawItemRow(BITMAP* bmp, int y, int labelPhrase, int level)
{
    textprintf_ex(bmp, static_cast<FONT*>(datafile[FNT_SMALL].dat), 550, y, makecol(0, 0, 0),
                  -1, "%s", phrases[labelPhrase]);
    draw_sprite(bmp, static_cast<BITMAP*>(datafile[BMP_BAR].dat), 650, y);
    for (int i = 0; i < level; i++)
        draw_sprite(bmp, static_cast<BITMAP*>(datafile[BMP_PLUS].dat), 650 + 30 * i, y);
    for (int i = 0; i < -level; i++)
        draw_sprite(bmp, static_cast<BITMAP*>(datafile[BMP_MINUS].dat), 650 + 30 * i, y);
}
