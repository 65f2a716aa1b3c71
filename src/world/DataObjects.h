// DataObjects: the objects of data.dat, by the index names of the generated
// GameData.h (enum DataIndex). The characters draw and sound from it as the
// shell does, so it lives below both.
#ifndef DATAOBJECTS_H
#define DATAOBJECTS_H

#include <allegro.h>

#include "GameData.h"  // generated from assets/GameData.cmake

// The game's datafile once loaded; null before.
extern DATAFILE* data;

FONT* dataFont(int index);
BITMAP* dataBitmap(int index);
void playDataSample(int index);

#endif
