#include "characters/Lep.h"

#include <cstdlib>

#include "world/Map.h"

Lep::Lep() : width(0), height(0), x(0), y(0), speed(0)
{
    init();
}

Lep::~Lep()
{
}

void Lep::init()
{
    Object::init();
    width = 0;
    height = 0;
    x = 700;
    y = 70;
    speed = 0;
}

// Speed and animation stay as they are.
void Lep::create(int newX, int newY, int newWidth, int newHeight)
{
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
    active = true;
}

void Lep::setAnim(const char* animFile)
{
    anim.create(animFile);
}

// Pixels per step of base speed for each pixel of random extra the step may
// add.
static const double speedPerExtra = 1.2;

// Each step covers the base speed plus 0 to n - 1 pixels, n being the speed
// over speedPerExtra: 8 to 13 pixels at speed 8. Below it there is no extra at
// all, rather than a division by zero.
void Lep::move()
{
    if (!active)
        return;
    if (speed > 0) {
        int r = std::rand();
        int n = int(speed / speedPerExtra);
        int extra = n > 0 ? r % n : 0;
        x = x + (extra + speed);
    }
    anim.move();
}

void Lep::draw(BITMAP* bmp, int camX, int camY)
{
    if (active)
        anim.draw(bmp, int(x) - camX - width / 2, int(y) - camY - height / 2);
}

bool Lep::checkFinished(Map* map)
{
    return active && x >= map->retFinishPos();
}
