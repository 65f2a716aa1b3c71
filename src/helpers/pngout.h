// PNG output for the game's screenshots and the developer tools: a bitmap
// written as an 8-bit RGB PNG.
#ifndef PNGOUT_H
#define PNGOUT_H

#include <allegro.h>

// Writes bmp (any colour depth; 8-bit through the current palette) to path.
// False when the file cannot be written; no partial file is left then.
bool savePng(BITMAP* bmp, const char* path);

// Writes bmp to path as a new file, never over a file nor through a symbolic
// link (exclusive creation): PNG_TAKEN when something is there already, even
// a link that leads nowhere; PNG_FAILED, with no file left, on any other
// failure.
enum PngWrite { PNG_WRITTEN, PNG_TAKEN, PNG_FAILED };
PngWrite savePngNew(BITMAP* bmp, const char* path);

#endif
