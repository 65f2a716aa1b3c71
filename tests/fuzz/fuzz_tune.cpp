// Tunes: the input is a tune as a datafile holds it, cut into tracks: a
// 16-bit division, a track count (1 to 32, from one byte), and the rest in
// that many pieces of equal length. The check must answer for every tune
// without reading outside its tracks, and pass only tunes with a division.
#include <allegro.h>

#include <cstdlib>
#include <vector>

#include "files/TuneCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    MIDI tune = {};
    tune.divisions = data[0] << 8 | data[1];
    size_t tracks = data[2] % MIDI_TRACKS + 1;
    size_t rest = size - 3;
    size_t piece = rest / tracks;
    // Each track in a block of its own, so a read past one is a read past
    // its allocation.
    std::vector<std::vector<unsigned char>> bytes(tracks);
    for (size_t i = 0; i < tracks && piece > 0; i++) {
        bytes[i].assign(data + 3 + i * piece, data + 3 + (i + 1) * piece);
        tune.track[i].data = bytes[i].data();
        tune.track[i].len = static_cast<int>(piece);
    }
    InstrumentSet few = {};
    few.programs[0] = few.programs[21] = few.drums[36] = true;
    for (const InstrumentSet& set : {allInstruments(), few}) {
        if (!*tuneProblem(&tune, set) && tune.divisions == 0)
            std::abort();
    }
    return 0;
}
