// PNG output for the game's screenshots and the developer tools: a bitmap
// written as an 8-bit RGB PNG.
#ifndef PNGOUT_H
#define PNGOUT_H

#include <allegro.h>

// Writes bmp (any colour depth; 8-bit through the current palette) to path.
// False when the file cannot be written; no partial file is left then.
bool savePng(BITMAP* bmp, const char* path);

#endif
