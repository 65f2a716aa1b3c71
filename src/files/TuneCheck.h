// TuneCheck: whether Allegro's MIDI player can play a tune. The player
// trusts every byte of a tune: a division of 0 divides by zero, an event
// running past its track reads past it, a data byte of 128 or more indexes
// past its tables, and a tune without a tick of length restarts for ever
// inside the timer. The software synthesiser plays only the instruments its
// patch set holds. Each track is walked as the player walks it, and as the
// player's scan for instruments walks it, within the track's bytes.
#ifndef TUNECHECK_H
#define TUNECHECK_H

#include <allegro.h>

// The programs and drum notes (0 to 127) a patch set can sound.
struct InstrumentSet {
    bool programs[128];
    bool drums[128];
};

// Every program and drum.
InstrumentSet allInstruments();

// "" when the player can play the tune with the instruments, else what is
// wrong with it.
const char* tuneProblem(const MIDI* tune, const InstrumentSet& instruments);

#endif
