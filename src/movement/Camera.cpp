#include "movement/Camera.h"

bool Camera::move(PirateBody& pirate)
{
    int w = pirate.width;
    int h = pirate.height;
    float px = pirate.pos.retXAsPos();
    float py = pirate.pos.retYAsPos();
    // The view's left edge pushes the pirate along, measured before this
    // step's scroll.
    if (px - x < w / 2 + LEFT_MARGIN)
        pirate.pos = makeVector2(x + w / 2 + LEFT_MARGIN, py, -1);
    px = pirate.pos.retXAsPos();
    if (px - x >= LOOK_AHEAD) {
        while (px - x >= LOOK_AHEAD)
            x = x + 1;
    } else if (speed > normalSpeed + SPEED_STEP) {
        speed = float(speed - SPEED_STEP);
    }
    // Steps of 0.4 in double precision: after a fall the speed settles a
    // little above the normal one (7.20005) and stays there.
    if (speed < normalSpeed)
        speed = float(speed + SPEED_STEP);
    x = x + speed;
    if (x < 0)
        x = 0;
    if (x + VIEW_WIDTH >= LEVEL_WIDTH)
        x = LEVEL_WIDTH - VIEW_WIDTH;
    // Fallen out through the bottom: back at the top of the view, falling as
    // if gravity had just started to pull.
    py = pirate.pos.retYAsPos();
    if (py + h > FALL_LIMIT) {
        speed = SPEED_AFTER_FALL;
        pirate.pos = makeVector2(x + w - RESPAWN_OFFSET, float((-h) / 2), -1);
        pirate.vel = makeVector2(0, PirateBody::GRAVITY, -1);
        return true;
    }
    return false;
}
