// The keyboard as X sees it: the X key symbol of an Allegro scancode, for
// asking X itself whether a player's key is down (Allegro forgets held keys
// when the window changes), and how X sends a held key's repeats.
#ifndef KEYSYM_H
#define KEYSYM_H

// The symbol, or 0 (NoSymbol) for a key without a plain one.
unsigned long xKeySym(int scancode);

// Asks X to send a held key's repeats as presses alone. Otherwise each repeat
// comes as a release and a press with the same time, and Allegro drops the
// release only when both arrive in one read of the window's events: the
// other releases reach the game as a key let go and pressed again. False
// when there is no X display or its server cannot (no XKB), where Allegro's
// own check of the pairs is all there is.
bool xRepeatsAsPresses();

#endif
