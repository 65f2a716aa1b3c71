#include "files/TuneCheck.h"

#include <cstdio>
#include <cstring>

namespace {

const int drumChannel = 9;
const int pitchCentre = 0x2000;
// A variable-length number of a MIDI file takes at most four bytes.
const int maxNumberBytes = 4;

char problem[96];

const char* fail(const char* what, int track)
{
    std::snprintf(problem, sizeof problem, "track %d %s", track, what);
    return problem;
}

// One track's bytes and a reading position; every read is checked.
struct Track {
    const unsigned char* data;
    long length;
    long pos;

    bool has(long at) const { return at >= 0 && at < length; }

    bool number(long* value)
    {
        *value = 0;
        for (int i = 0; i < maxNumberBytes; i++) {
            if (!has(pos))
                return false;
            unsigned char byte = data[pos++];
            *value = *value << 7 | (byte & 0x7f);
            if (!(byte & 0x80))
                return true;
        }
        return false;
    }
};

bool isDataByte(unsigned char byte)
{
    return byte < 0x80;
}

// What the tune plays: per channel its program and the lowest note it
// sounds, and whether it ever bends down (the synthesiser then takes the
// frequency of one or two notes below).
struct Playing {
    int program[16];
    int lowestNote[16];
    bool bendsDown[16];
    const char* missing;
};

// A note sounds with its channel's program, or as a drum on channel 10.
bool soundNote(Playing* play, int channel, int note, const InstrumentSet& set)
{
    if (channel == drumChannel) {
        if (!set.drums[note])
            play->missing = "plays a drum the instrument set lacks";
        return set.drums[note];
    }
    if (!set.programs[play->program[channel]])
        play->missing = "plays a program the instrument set lacks";
    if (note < play->lowestNote[channel])
        play->lowestNote[channel] = note;
    return set.programs[play->program[channel]];
}

// The player's walk: a time, an event, a time, ... up to the end-of-track
// event. The player reads two bytes after every status whatever the event,
// and a tempo's three bytes whatever its length. ticks gets the track's
// length in ticks.
const char* playerWalk(Track t, int index, const InstrumentSet& set, Playing* play, long* ticks)
{
    unsigned char running = 0;
    long delta;
    *ticks = 0;
    if (!t.number(&delta))
        return fail("has a damaged time", index);
    while (true) {
        *ticks += delta;
        if (!t.has(t.pos))
            return fail("has no end-of-track event", index);
        unsigned char event = t.data[t.pos++];
        long first = t.pos;
        if (!(event & 0x80)) {
            if (!running)
                return fail("has data before any status", index);
            first = t.pos - 1;
            event = running;
        } else if (event != 0xf0 && event != 0xf7 && event != 0xff) {
            running = event;
        }
        if (!t.has(first + 1))
            return fail("ends inside an event", index);
        int channel = event & 0x0f;
        unsigned char byte1 = t.data[first], byte2 = t.data[first + 1];
        switch (event >> 4) {
        case 0x8: case 0x9: case 0xa: case 0xb: case 0xe:
            if (!isDataByte(byte1) || !isDataByte(byte2))
                return fail("has a data byte of 128 or more", index);
            if (event >> 4 == 0x9 && byte2 > 0 && !soundNote(play, channel, byte1, set))
                return fail(play->missing, index);
            if (event >> 4 == 0xe && (byte1 | byte2 << 7) < pitchCentre)
                play->bendsDown[channel] = true;
            t.pos = first + 2;
            break;
        case 0xc: case 0xd:
            if (!isDataByte(byte1))
                return fail("has a data byte of 128 or more", index);
            if (event >> 4 == 0xc)
                play->program[channel] = byte1;
            t.pos = first + 1;
            break;
        default:
            if (event == 0xf0 || event == 0xf7 || event == 0xff) {
                long length;
                bool meta = event == 0xff;
                unsigned char type = t.data[first];
                t.pos = meta ? first + 1 : first;
                if (!t.number(&length))
                    return fail("ends inside an event", index);
                if (meta && type == 0x2f)
                    return "";
                if ((meta && type == 0x51 && length < 3) || length > t.length - t.pos)
                    return fail("has an event longer than the track", index);
                t.pos += length;
            } else {
                t.pos = event == 0xf2 ? first + 2 : event == 0xf3 ? first + 1 : first;
            }
        }
        if (!t.has(t.pos))
            return fail("has no end-of-track event", index);
        if (!t.number(&delta))
            return fail("has a damaged time", index);
    }
}

// The player's scan for the instruments to load runs over every byte of the
// track, end-of-track event or not, and takes the first time for an event:
// its reads must stay inside the track and its program and drum numbers
// below 128 as well.
const char* instrumentScan(Track t, int index)
{
    unsigned char running = 0;
    while (t.pos < t.length) {
        unsigned char event = t.data[t.pos];
        if (event & 0x80) {
            t.pos++;
            if (event != 0xf0 && event != 0xf7 && event != 0xff)
                running = event;
        } else {
            event = running;
        }
        long length;
        bool drum = (event & 0x0f) == drumChannel;
        switch (event >> 4) {
        case 0xc:
        case 0x9:
            if ((event >> 4 == 0xc || drum) && (!t.has(t.pos) || !isDataByte(t.data[t.pos])))
                return fail("has a program or drum past 127", index);
            t.pos += event >> 4 == 0xc ? 1 : 2;
            break;
        case 0x8: case 0xa: case 0xb: case 0xe:
            t.pos += 2;
            break;
        case 0xd:
            t.pos += 1;
            break;
        case 0xf:
            if (event == 0xff)
                t.pos++;
            if (event == 0xf0 || event == 0xf7 || event == 0xff) {
                if (!t.number(&length))
                    return fail("ends inside an event", index);
                t.pos += length;
            } else {
                t.pos += event == 0xf2 ? 2 : event == 0xf3 ? 1 : 0;
            }
            break;
        default:
            break;
        }
        if (t.pos < t.length && !t.number(&length))
            return fail("has a damaged time", index);
    }
    return "";
}

// The synthesiser reads the frequency one note above and up to two below a
// bent note.
bool bendsStayInTable(const Playing& play)
{
    for (int channel = 0; channel < 16; channel++) {
        if (play.bendsDown[channel] && play.lowestNote[channel] < 2)
            return false;
    }
    return true;
}

} // namespace

InstrumentSet allInstruments()
{
    InstrumentSet set;
    for (int i = 0; i < 128; i++)
        set.programs[i] = set.drums[i] = true;
    return set;
}

const char* tuneProblem(const MIDI* tune, const InstrumentSet& instruments)
{
    if (!tune)
        return "there is no tune";
    if (tune->divisions <= 0)
        return "its division is 0";
    Playing play = {};
    for (int channel = 0; channel < 16; channel++)
        play.lowestNote[channel] = 128;
    long longest = 0;
    for (int i = 0; i < MIDI_TRACKS; i++) {
        if (!tune->track[i].data)
            continue;
        if (tune->track[i].len <= 0)
            return fail("has no bytes", i);
        Track track = {tune->track[i].data, tune->track[i].len, 0};
        const char* scan = instrumentScan(track, i);
        if (*scan)
            return scan;
        long ticks;
        const char* walk = playerWalk(track, i, instruments, &play, &ticks);
        if (*walk)
            return walk;
        if (ticks > longest)
            longest = ticks;
    }
    if (longest == 0)
        return "it lasts no time";
    if (!bendsStayInTable(play))
        return "it bends a note below the lowest the synthesiser knows";
    return "";
}
