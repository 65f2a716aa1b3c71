// The tune check: tunes Allegro's MIDI player would crash or hang on are
// refused with what is wrong; the game's own tune, and sound tunes of the
// instruments the patch set holds, pass.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "files/DatafileCheck.h"
#include "files/InstrumentSetCheck.h"
#include "files/TuneCheck.h"
#include "case_name.h"
#include "shell/main.h"

namespace {

using Bytes = std::string;

// A tune of up to 32 tracks of raw bytes, as a datafile holds it.
class Tune {
public:
    Tune(int divisions, const std::vector<Bytes>& tracks) : bytes(tracks)
    {
        tune.divisions = divisions;
        for (int i = 0; i < MIDI_TRACKS; i++) {
            bool held = i < int(bytes.size()) && !bytes[i].empty();
            tune.track[i].data = held ? reinterpret_cast<unsigned char*>(&bytes[i][0]) : nullptr;
            tune.track[i].len = held ? int(bytes[i].size()) : 0;
        }
    }
    const MIDI* midi() const { return &tune; }

private:
    std::vector<Bytes> bytes;
    MIDI tune;
};

const Bytes END = Bytes("\x00\xff\x2f\x00", 4);

// Program 21 on channel 1, a note, a drum, a tempo, then the end.
Bytes soundTrack()
{
    return Bytes("\x00\xc0\x15\x00\xff\x51\x03\x07\xa1\x20\x00\x90\x3c\x40\x60\x80\x3c\x00"
                 "\x00\x99\x24\x50\x30\x89\x24\x00",
                 26)
           + END;
}

// Programs 21 and the drum 36 only, as a patch set made for one tune holds.
InstrumentSet smallSet()
{
    InstrumentSet set = {};
    set.programs[0] = set.programs[21] = true;
    set.drums[36] = true;
    return set;
}

struct TuneCase {
    const char* name;
    int divisions;
    std::vector<Bytes> tracks;
    const char* problem;
};

std::ostream& operator<<(std::ostream& out, const TuneCase& c)
{
    return out << c.name;
}

const TuneCase TUNE_CASES[] = {
    {"sound tune", 480, {soundTrack(), Bytes("\x00\xc1\x15\x83\x60\x91\x40\x40", 8) + END}, ""},
    {"division of 0", 0, {soundTrack()}, "its division is 0"},
    {"every track empty", 480, {}, "it lasts no time"},
    {"only ends of tracks", 480, {END, END}, "it lasts no time"},
    {"meta event running past its track", 480, {Bytes("\x00\xff\x01\x40" "abc", 7) + END},
     "track 0 has an event longer than the track"},
    {"system-exclusive block running past its track", 480, {Bytes("\x00\xf0\x7f\x01\x02", 5) + END},
     "track 0 has an event longer than the track"},
    {"tempo of two bytes", 480, {Bytes("\x00\xff\x51\x02\x07\xa1", 6) + END},
     "track 0 has an event longer than the track"},
    {"program the set lacks", 480, {soundTrack(), Bytes("\x00\xc2\x30\x00\x92\x40\x40", 7) + END},
     "track 1 plays a program the instrument set lacks"},
    {"note on the piano before any program", 480, {Bytes("\x00\x93\x40\x40\x10\x83\x40\x00", 8) + END}, ""},
    {"drum the set lacks", 480, {Bytes("\x00\x99\x26\x40\x10\x89\x26\x00", 8) + END},
     "track 0 plays a drum the instrument set lacks"},
    {"program above 127", 480, {Bytes("\x00\xc0\x95\x00\x90\x3c\x40", 7) + END},
     "track 0 has a program or drum past 127"},
    {"drum above 127", 480, {Bytes("\x00\x99\xc8\x40", 4) + END}, "track 0 has a program or drum past 127"},
    {"note above 127", 480, {Bytes("\x00\x90\xc8\x40", 4) + END}, "track 0 has a data byte of 128 or more"},
    {"track without its end", 480, {Bytes("\x00\x90\x3c\x40\x60\x80\x3c\x00", 8)},
     "track 0 has no end-of-track event"},
    {"data before any status", 480, {Bytes("\x00\x3c\x40", 3) + END}, "track 0 has data before any status"},
    {"time of five bytes", 480, {Bytes("\x81\x81\x81\x81\x01\x90\x3c\x40", 8) + END}, "track 0 has a damaged time"},
    {"note 0 bent down", 480, {Bytes("\x00\xe0\x00\x10\x00\x90\x00\x40\x10\x80\x00\x00", 12) + END},
     "it bends a note below the lowest the synthesiser knows"},
};

class TuneCheckTest : public testing::TestWithParam<TuneCase> {};

TEST_P(TuneCheckTest, RefusesWhatThePlayerCannotPlay)
{
    const TuneCase& c = GetParam();
    Tune tune(c.divisions, c.tracks);
    EXPECT_STREQ(tuneProblem(tune.midi(), smallSet()), c.problem);
}

INSTANTIATE_TEST_SUITE_P(Tunes, TuneCheckTest, testing::ValuesIn(TUNE_CASES), CaseName());

// The patch set the build makes holds the tune's instruments and no others;
// the game's tune passes against it.
TEST(TuneCheckGameTest, TheGameTunePassesWithTheBuiltPatchSet)
{
    DATAFILE* data = loadDatafileChecked(GAME_DATA_DIR "/data.dat");
    ASSERT_NE(data, nullptr);
    const MIDI* tune = static_cast<MIDI*>(data[MID_MUSIC].dat);
    bool programs[128], drums[128];
    tuneInstruments(tune, programs, drums);
    InstrumentSet set;
    EXPECT_STREQ(instrumentSetProblemAt(PATCH_SET_DIR "/patches.dat#default_cfg", programs, drums, &set), "");
    EXPECT_TRUE(set.programs[21]);  // the accordion of the tune
    EXPECT_FALSE(set.programs[1]);
    EXPECT_TRUE(set.drums[36]);
    EXPECT_FALSE(set.drums[35]);
    EXPECT_STREQ(tuneProblem(tune, set), "");
    unload_datafile(data);
}

} // namespace
