// The pirate's attributes at a level's start, as the game gives them, for
// tests that make a pirate of their own.
#ifndef PIRATE_START_H
#define PIRATE_START_H

#include "movement/PirateBody.h"

inline TActorAtts pirateStartAtts()
{
    return {PirateBody::START_ACCEL, PirateBody::START_JUMP_POWER, PirateBody::START_FRICTION,
            PirateBody::START_MAX_SPEED};
}

#endif
