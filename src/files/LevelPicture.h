// LevelPicture: reads a level picture (BMP, PCX, TGA or LBM, chosen by the
// file's extension, as load_bitmap does) into a 32-bit memory bitmap whose pixels
// keep the file's exact 8-bit colour components, palette pictures included.
// Allegro's own loaders keep palettes at 6 bits (so 149 and 150 read alike)
// and crash on truncated or damaged files; this reader checks every offset
// against the file and refuses what it cannot read. Only the top-left
// maxW by maxH pixels are kept, and where the format allows only they are
// read, whatever the file's size: a level uses no more.
#ifndef LEVELPICTURE_H
#define LEVELPICTURE_H

#include <allegro.h>

// A 32-bit memory bitmap of at most maxW by maxH pixels, or null when the
// file is missing, of another format, damaged or truncated.
BITMAP* loadLevelPicture(const char* path, int maxW, int maxH);

// Why the last loadLevelPicture gave null, as a clause about the file ("it
// is a directory"); "" after a picture was read.
const char* levelPictureRefusal();

// The picture as loadLevelPicture reads it when its top-left columns by
// rows pixels hold a finish line; otherwise null, and levelPictureRefusal
// says why.
BITMAP* loadPlayableLevelPicture(const char* path, int columns, int rows);

// "" when path reads as a level picture whose top-left columns by rows
// pixels hold a finish line; otherwise why not, as above. Never blocks on a
// FIFO and never reads a device.
const char* levelPictureProblem(const char* path, int columns, int rows);

#endif
