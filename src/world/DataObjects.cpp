/*
 * Casts the entry at an index to the type its caller needs; data must be loaded first.
 */
#include "world/DataObjects.h"

DATAFILE* data = nullptr;

FONT* dataFont(int index)
{
    return static_cast<FONT*>(data[index].dat);
}

BITMAP* dataBitmap(int index)
{
    return static_cast<BITMAP*>(data[index].dat);
}

void playDataSample(int index)
{
    // Full volume, centred, at normal pitch, played once.
    play_sample(static_cast<SAMPLE*>(data[index].dat), 255, 128, 1000, 0);
}
