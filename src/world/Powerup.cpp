#include "world/Powerup.h"

Powerup::Powerup() : x(0), y(0), anim(), kind(0), ownsFrames(false)
{
    init();
}

Powerup::~Powerup()
{
    // The frames outlive the slot unless init or create released them: the
    // level's slots are reset at every load, which is where they go.
}

// The holder of frames is the one place they can be released; an item
// sharing them only forgets its copy.
void Powerup::releaseFrames()
{
    if (ownsFrames)
        anim.destroy();
    else
        anim = CAnim();
    ownsFrames = false;
}

void Powerup::init()
{
    releaseFrames();
    Object::init();
    x = 0;
    y = 0;
    kind = 0;
}

void Powerup::create(CAnim newAnim, int newX, int newY, int newKind)
{
    // A reused slot drops the item it held, unless it is handed its own frames.
    if (anim.return_frame(0) != newAnim.return_frame(0))
        releaseFrames();
    anim = newAnim;
    ownsFrames = true;
    place(newX, newY, newKind);
}

void Powerup::createSharing(const CAnim& shared, int newX, int newY, int newKind)
{
    CAnim copy = shared;
    if (!anim.return_frame(0) || anim.return_frame(0) != copy.return_frame(0))
        releaseFrames();
    anim = copy;
    place(newX, newY, newKind);
}

void Powerup::place(int newX, int newY, int newKind)
{
    x = newX;
    y = newY;
    kind = newKind;
    active = true;
}

void Powerup::move()
{
    if (active)
        anim.move();
}

void Powerup::draw(BITMAP* bmp, int camX, int camY)
{
    if (active)
        anim.draw(bmp, static_cast<float>(x - camX), static_cast<float>(y - camY));
}

int Powerup::checkColWithBox(int bx, int by, int bw, int bh)
{
    if (!active || !touches(x, y, anim.ret_first_w(), anim.ret_first_h(), bx, by, bw, bh))
        return ITEM_DECOY;
    active = false;
    return kind;
}
