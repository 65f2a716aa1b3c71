#include "characters/Actor.h"

#include <cmath>
#include <cstdio>

#include "world/Map.h"
#include "world/DataObjects.h"
#include "world/Palette.h"
#include "world/Phrases.h"
#include "helpers/standards.h"

static const int messageSteps = 40;

Actor::Actor()
    : body(), startAtts(), facingLeft(false), datafile(nullptr), message(), messageTimer(0)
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
    body.vel = makeVector2(0, 0, -1);
    body.force = makeVector2(0, PirateBody::GRAVITY, -1);
    facingLeft = false;
    body.speedLevel = 0;
    body.jumpLevel = 0;
    body.maxLevel = PirateBody::ITEM_LEVEL_LIMIT;
    messageTimer = 0;
}

void Actor::create(Vector2 startPos, int newWidth, int newHeight, TActorAtts newAtts,
                   const char* animFile)
{
    init();
    body.pos = startPos;
    body.width = newWidth;
    body.height = newHeight;
    startAtts = newAtts;
    body.atts = startAtts;
    if (animFile)
        anim.create(animFile);
    active = true;
}

void Actor::resetForces()
{
    body.resetForces();
}

void Actor::applyFriction()
{
    body.applyFriction();
}

void Actor::keyRight()
{
    body.keyRight();
}

void Actor::keyLeft()
{
    body.keyLeft();
}

void Actor::keyUp()
{
    body.keyUp();
}

void Actor::keyDown()
{
}

void Actor::jump()
{
    body.jump();
}

void Actor::move(Map* map)
{
    if (!active)
        return;
    // The animation's pace follows the speed reached, before the landing.
    itemTaken(body.move(*map, [this] { animationRate(); }));
    anim.move();
    if (messageTimer > 0)
        messageTimer--;
}

// Faster running plays the animation faster: a smaller speed value is a
// shorter wait between frames.
void Actor::animationRate()
{
    float s = abval(body.vel.retXAsPos());
    if (s == 0)
        anim.setSpeed(0);
    else if (s < body.atts.maxSpeed)
        anim.setSpeed(int(std::ceil(body.atts.maxSpeed - s)));
    else
        anim.setSpeed(1);
}

void Actor::checkDown(Map* map)
{
    body.checkDown(*map);
}

// The message and the sound of an item taken with an effect.
void Actor::itemTaken(int kind)
{
    switch (kind) {
    case ITEM_SPEED_UP:
        itemEffect(PHRASE_SPEED_BOOST, SND_BOOST);
        break;
    case ITEM_SPEED_DOWN:
        itemEffect(PHRASE_SPEED_LOSS, SND_LOSS);
        break;
    case ITEM_JUMP_UP:
        itemEffect(PHRASE_JUMP_BOOST, SND_BOOST);
        break;
    case ITEM_JUMP_DOWN:
        itemEffect(PHRASE_JUMP_LOSS, SND_LOSS);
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
    return active && body.pos.retXAsPos() >= map->retFinishPos();
}

void Actor::draw(BITMAP* bmp, int camX, int camY)
{
    if (!active)
        return;
    // Once per drawn frame, and only while moving: a pirate that stops keeps
    // facing the way he last ran.
    float direction = body.vel.retXAsDir();
    if (direction > 0)
        facingLeft = false;
    else if (direction < 0)
        facingLeft = true;
    int left = body.boxLeft() - camX;
    int top = body.boxTop() - camY;
    if (facingLeft)
        anim.draw_h_flipped(bmp, left, top);
    else
        anim.draw(bmp, left, top);
    drawItemRow(bmp, 17, PHRASE_SPEED_LABEL, body.speedLevel);
    drawItemRow(bmp, 47, PHRASE_JUMP_LABEL, body.jumpLevel);
    if (messageTimer > 0)
        textprintf_centre_ex(bmp, static_cast<FONT*>(datafile[FNT_HEADLINE].dat), 400, 100,
                             headlineRed(), -1, "%s", message);
}

// One row of the item display in screen coordinates: the label, the bar, and
// one plus mark per level gained or one minus mark per level lost.
void Actor::drawItemRow(BITMAP* bmp, int y, int labelPhrase, int level)
{
    textprintf_ex(bmp, static_cast<FONT*>(datafile[FNT_SMALL].dat), 550, y, black(),
                  -1, "%s", phrases[labelPhrase]);
    draw_sprite(bmp, static_cast<BITMAP*>(datafile[BMP_BAR].dat), 650, y);
    for (int i = 0; i < level; i++)
        draw_sprite(bmp, static_cast<BITMAP*>(datafile[BMP_PLUS].dat), 650 + 30 * i, y);
    for (int i = 0; i < -level; i++)
        draw_sprite(bmp, static_cast<BITMAP*>(datafile[BMP_MINUS].dat), 650 + 30 * i, y);
}
