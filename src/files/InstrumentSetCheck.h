// InstrumentSetCheck: the patch set of Allegro's software synthesiser
// (patches.dat, or an index default.cfg beside Gravis .pat files), walked as
// the synthesiser's loader walks it, before it does. The loader trusts the
// set: a drum block numbered other than 129 writes past its tables, a name
// longer than its buffer overflows it, a sample count, wave size or loop
// that the patch does not hold makes it ask for about 2^64 bytes or read for
// seconds, and a base note of 0 divides by zero. Every file is opened as a
// regular file only, so a FIFO never blocks the game.
#ifndef INSTRUMENTSETCHECK_H
#define INSTRUMENTSETCHECK_H

#include "files/TuneCheck.h"

// The tune's instruments as the player asks the synthesiser for them: the
// piano, every program change and every drum struck on channel 10. The tune
// must have passed tuneProblem.
void tuneInstruments(const MIDI* tune, bool programs[128], bool drums[128]);

// Before the synthesiser is started: "" when every datafile its search for
// the patch set would open is a regular file it can look into safely (or
// there is none), else what is wrong, naming the file.
const char* patchSearchProblem();

// "" when the instruments the tune needs load safely from the patch set that
// the synthesiser finds; present then holds the programs and drums that
// will sound. Otherwise what is wrong, naming the file.
const char* instrumentSetProblem(const MIDI* tune, InstrumentSet* present);

// The same for the set whose index is at index: "dir/patches.dat#default_cfg"
// or "dir/default.cfg", as Allegro's resource search gives it.
const char* instrumentSetProblemAt(const char* index, const bool programs[128], const bool drums[128],
                                   InstrumentSet* present);

#endif
