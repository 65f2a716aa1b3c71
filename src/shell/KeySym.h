// The X key symbol of an Allegro scancode, for asking X itself whether a
// player's key is down (Allegro forgets held keys when the window changes).
#ifndef KEYSYM_H
#define KEYSYM_H

// The symbol, or 0 (NoSymbol) for a key without a plain one.
unsigned long xKeySym(int scancode);

#endif
