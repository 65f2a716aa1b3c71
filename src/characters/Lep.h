// Lep: the leprechaun who races the pirate to the finish line. He runs right
// along a fixed height at a base speed plus a random extra every step, and
// takes no notice of clouds, items, the pirate or the camera. The random
// extra comes from the C library's one generator, which the clouds reseed
// when they are drawn.
#ifndef LEP_H
#define LEP_H

#include <allegro.h>

#include "world/CAnim.h"
#include "world/Levels.h"
#include "world/Object.h"

class Map;

class Lep : public Object
{
public:
    // Where a level starts him: the centre of his box, in level pixels.
    static const int START_X = 400;
    static const int START_Y = 70;
    // His speed in a race, pixels per step, before the random extra.
    static constexpr float RACE_SPEED = LEP_RACE_SPEED;

    Lep();
    ~Lep();

    void init();
    void create(int newX, int newY, int newWidth, int newHeight);
    void setSpeed(float newSpeed) { speed = newSpeed; }
    void setAnim(const char* animFile);
    void move();
    void draw(BITMAP* bmp, int camX, int camY);
    bool checkFinished(Map* map);

    // Position, speed, size and animation.
    float retX() const { return x; }
    float retY() const { return y; }
    float retSpeed() const { return speed; }
    int retWidth() const { return width; }
    int retHeight() const { return height; }
    CAnim& retAnim() { return anim; }

private:
    int width;
    int height;
    float x;
    float y;
    float speed;
    CAnim anim;
};

#endif
