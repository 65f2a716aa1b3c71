// The game's speed, for players who need more time: at 100% a logic step
// falls due every 3 ticks of the 100 Hz clock, at 75% every 4 and at 50%
// every 6. Every rule of the game counts logic steps, so the race is the
// same race at every speed, only slower.
#ifndef GAMESPEED_H
#define GAMESPEED_H

// Ticks of the 100 Hz clock in one logic step at the game's own speed.
const int TICKS_PER_STEP = 3;

// 100, 75 or 50.
bool gameSpeedAllowed(int percent);
int gameSpeed();
// For this run; a speed that is not allowed changes nothing.
void setGameSpeed(int percent);
// Ticks of the 100 Hz clock from one logic step to the next.
int ticksPerLogicStep();

#endif
