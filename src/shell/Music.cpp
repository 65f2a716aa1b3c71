#include "shell/Music.h"

#include <allegro.h>

#include <cstdio>

#include "files/InstrumentSetCheck.h"
#include "files/TuneCheck.h"
#include "world/DataObjects.h"

// Allegro's player crashes or hangs on a damaged tune, and its software
// synthesiser on a damaged instrument set, so both are checked once: the
// tune, then the instruments it needs from the set when the synthesiser is
// what plays it, then the tune against the instruments that will sound. A
// tune or set that fails is not played, and stderr says why.
static bool tunePlayable()
{
    static int verdict = -1;
    if (verdict < 0) {
        const MIDI* tune = static_cast<MIDI*>(data[MID_MUSIC].dat);
        InstrumentSet instruments = allInstruments();
        const char* problem = tuneProblem(tune, instruments);
        const char* setProblem = "";
        if (!*problem && midi_driver->id == MIDI_DIGMID)
            setProblem = instrumentSetProblem(tune, &instruments);
        if (!*problem && !*setProblem)
            problem = tuneProblem(tune, instruments);
        if (*problem)
            std::fprintf(stderr, "ransomrun: the music of data.dat is not played: %s\n", problem);
        else if (*setProblem)
            std::fprintf(stderr, "ransomrun: the music is not played: %s\n", setProblem);
        verdict = *problem || *setProblem ? 0 : 1;
    }
    return verdict == 1;
}

// Without a MIDI driver there is nothing to hear, and the headless driver has
// no timer for the player to hook into.
void startMusic()
{
    if (midi_driver && midi_driver->id != MIDI_NONE && tunePlayable())
        play_midi(static_cast<MIDI*>(data[MID_MUSIC].dat), TRUE);
}
