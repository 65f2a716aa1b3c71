// A main datafile built in memory, so shell tests need none of the game's
// content: real samples, fonts and bitmaps of the right types at every index.
#ifndef FAKE_DATA_H
#define FAKE_DATA_H

#include <allegro.h>

#include <vector>

class FakeData {
public:
    FakeData();
    ~FakeData();
    DATAFILE* objects() { return entries.data(); }
    // Gives index a different type, as a damaged datafile would.
    void retype(int index, int type) { entries[index].type = type; }
    // Ends the file after count objects.
    void truncate(int count) { entries[count].type = DAT_END; }

private:
    std::vector<DATAFILE> entries;
    std::vector<SAMPLE*> samples;
    std::vector<BITMAP*> bitmaps;
    MIDI tune;
};

#endif
