// Palette: the game's own colours by name. Functions, not constants: makecol
// answers for the colour depth in use when it is called.
#ifndef PALETTE_H
#define PALETTE_H

#include <allegro.h>

// The headlines, the selected menu entry, the item message and the pirate's
// mark on the progress strip.
inline int headlineRed() { return makecol(200, 0, 0); }
// The red of the story's "Hit Space".
inline int storyRed() { return makecol(250, 0, 0); }
// Drawn one pixel up and left of a headline or the heads-up line.
inline int shadow() { return makecol(100, 100, 100); }
// The heads-up line and the game speed line.
inline int ransomOrange() { return makecol(200, 125, 0); }
inline int black() { return makecol(0, 0, 0); }
inline int white() { return makecol(255, 255, 255); }
inline int skyBlue() { return makecol(200, 200, 250); }
inline int sunYellow() { return makecol(250, 250, 30); }
// The lines laid over the level under the in-game menu.
inline int menuVeil() { return makecol(200, 200, 200); }
// The panels drawn over a scene: the progress strip, the race results, the
// Options screen.
inline int parchment() { return makecol(240, 228, 190); }
// The flag of the story pictures: its pole and its dark squares and outline.
inline int poleBrown() { return makecol(0x3a, 0x24, 0x14); }
inline int flagInk() { return makecol(0x1a, 0x1a, 0x2a); }
inline int leprechaunGreen() { return makecol(30, 150, 40); }
// The Options screen's help line and notes.
inline int noteGrey() { return makecol(60, 60, 60); }
// The Options screen's frame.
inline int panelBrown() { return makecol(120, 80, 40); }
// The Options screen's word on a key it cannot take.
inline int warningOrange() { return makecol(180, 60, 0); }

#endif
