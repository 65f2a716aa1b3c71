// WorldStep: the order of one logic step of a race, written once for the
// game's step and for the steps a computer player plays in its plans. A world
// gives the parts:
//   resetForces()  gravity and friction on the pirate
//   moveLevel()    what moves by itself: the items' animations, the leprechaun
//   takeKeys()     the arrow keys into the pirate
//   scroll()       the camera's step (Camera::move); false ends the step here
//   movePirate()   his motion, landing and items (PirateBody::move)
//   checkFinish()  the pirate at the finish line, then the leprechaun
// The game's world is the shell's globals; a plan's world is a copy of the
// pirate's body and the camera over a window of the level, with nothing that
// moves by itself and no finish of its own: it ends where the camera catches
// a fall, and the player judges the finish.
#ifndef WORLDSTEP_H
#define WORLDSTEP_H

template <class World> void stepWorld(World& world)
{
    world.resetForces();
    world.moveLevel();
    world.takeKeys();
    if (!world.scroll())
        return;
    world.movePirate();
    world.checkFinish();
}

#endif
