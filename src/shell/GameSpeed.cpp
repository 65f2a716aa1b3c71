#include "shell/GameSpeed.h"

namespace {

struct Speed {
    int percent;
    int ticks;
};

// The game's own step at 100%; 4 and 6 ticks give three quarters and half of it.
const Speed speeds[] = {{100, TICKS_PER_STEP}, {75, 4}, {50, 6}};

const Speed* current = &speeds[0];

const Speed* find(int percent)
{
    for (const Speed& s : speeds)
        if (s.percent == percent)
            return &s;
    return nullptr;
}

} // namespace

bool gameSpeedAllowed(int percent)
{
    return find(percent) != nullptr;
}

int gameSpeed()
{
    return current->percent;
}

void setGameSpeed(int percent)
{
    if (const Speed* s = find(percent))
        current = s;
}

int ticksPerLogicStep()
{
    return current->ticks;
}
