// The instrument set walked before the synthesiser loads it: small patch
// sets, written here byte by byte, each damaged the way one of Allegro's
// loader's faults needs, are refused with what is wrong; an intact one gives
// the instruments that will sound. A FIFO anywhere in the set is refused
// without being opened.
#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "files/InstrumentSetCheck.h"
#include "case_name.h"
#include "helpers/datafile_bytes.h"
#include "scratch_directory.h"

namespace {

using Bytes = std::string;

void writeBytes(const std::string& path, const Bytes& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

Bytes little(uint32_t value, int size)
{
    Bytes bytes;
    for (int i = 0; i < size; i++)
        bytes += static_cast<char>(value >> (8 * i));
    return bytes;
}

// One sample of a Gravis patch.
struct Sample {
    uint32_t length = 16;  // wave bytes
    uint32_t loopStart = 0, loopEnd = 16;
    uint32_t baseNote = 261626;
    int mode = 4;          // 1: 16-bit, 4: looping
    uint32_t stored = 16;  // wave bytes written
};

// A patch of the samples, announcing count of them (-1: as many as given).
Bytes patch(const std::vector<Sample>& samples, int count = -1)
{
    Bytes bytes("GF1PATCH110\0ID#000002\0", 22);
    bytes += Bytes(65 + 2 + 109, '\0');
    bytes += static_cast<char>(count < 0 ? samples.size() : count);
    bytes += Bytes(40, '\0');
    for (const Sample& s : samples) {
        Bytes head(96, '\0');
        head.replace(8, 4, little(s.length, 4));
        head.replace(12, 4, little(s.loopStart, 4));
        head.replace(16, 4, little(s.loopEnd, 4));
        head.replace(20, 2, little(22050, 2));
        head.replace(30, 4, little(s.baseNote, 4));
        head[55] = static_cast<char>(s.mode);
        head.replace(58, 2, little(1024, 2));
        bytes += head + Bytes(s.stored, '\x40');
    }
    return bytes;
}

// An uncompressed datafile: each object its name (declared nameSize long
// when given) and its type's bytes.
Bytes datafile(const std::vector<std::pair<std::string, std::pair<std::string, Bytes>>>& objects,
               uint32_t nameSize = 0)
{
    std::vector<std::string> all;
    for (const auto& object : objects) {
        const std::string& name = object.first;
        all.push_back(datafileProperty("NAME", name, nameSize ? long(nameSize) : -1)
                      + datafileObject(object.second.first, object.second.second));
    }
    return datafileBytes(all);
}

const char* const INDEX = "129 begin_multipatch\n36 d036.pat\nend_multipatch\n1 t000.pat\n";

Bytes patchSet(const Bytes& piano, const char* index = INDEX, uint32_t nameSize = 0)
{
    return datafile({{"default_cfg", {"DATA", index}},
                     {"d036.pat", {"PAT ", patch({Sample()})}},
                     {"t000.pat", {"PAT ", piano}}},
                    nameSize);
}

// The set with its piano packed as the stream given, which unpacks to size bytes.
Bytes setWithPackedPiano(const std::string& stream, long size)
{
    return datafileBytes({datafileProperty("NAME", "default_cfg") + datafileObject("DATA", INDEX),
                          datafileProperty("NAME", "d036.pat") + datafileObject("PAT ", patch({Sample()})),
                          compressedObject("PAT ", stream, size, "t000.pat")});
}

// The whole set packed, its stream copying three bytes from the end of
// Allegro's unpacking ring before anything was written there.
Bytes packedSetReadingUnwrittenBytes()
{
    Bytes set = patchSet(patch({Sample()})).substr(4);
    return "slh!" + ("\xef" + set.substr(0, 4) + "\xff\xf0" + set.substr(7, 3)) + lzssLiterals(set.substr(10));
}

struct SetCase {
    const char* name;
    Bytes file;
    const char* problem;  // "" for an intact set
};

std::ostream& operator<<(std::ostream& out, const SetCase& c)
{
    return out << c.name;
}

Sample with(uint32_t length, uint32_t loopStart, uint32_t loopEnd, int mode, uint32_t stored,
            uint32_t baseNote = 261626)
{
    Sample s;
    s.length = length;
    s.loopStart = loopStart;
    s.loopEnd = loopEnd;
    s.mode = mode;
    s.stored = stored;
    s.baseNote = baseNote;
    return s;
}

const std::vector<SetCase>& setCases()
{
    static const std::vector<SetCase> cases = {
        {"intact", patchSet(patch({Sample(), with(32, 4, 16, 1 | 4, 32)})), ""},
        {"drums numbered 128", patchSet(patch({Sample()}), "128 begin_multipatch\n36 d036.pat\nend_multipatch\n"),
         "its index numbers the drums 128, not 129"},
        {"drums numbered 1000", patchSet(patch({Sample()}), "1000 begin_multipatch\n36 d036.pat\nend_multipatch\n"),
         "its index numbers the drums 1000, not 129"},
        {"wave of 0 bytes", patchSet(patch({with(0, 0, 0, 0, 0)})), "has a wave of no bytes"},
        {"odd 16-bit wave", patchSet(patch({with(17, 0, 16, 1 | 4, 17)})), "has a 16-bit wave of an odd size"},
        {"huge wave", patchSet(patch({with(0x7ffffffe, 0, 16, 1, 16)})), "has a wave longer than the patch"},
        {"wave of 4 GB", patchSet(patch({with(0xfffffffe, 0, 16, 0, 16)})), "has a wave longer than the patch"},
        {"255 samples, one held", patchSet(patch({Sample()}, 255)), "holds fewer samples than it says"},
        {"cut in its wave", patchSet(patch({with(64, 0, 16, 4, 20)})), "has a wave longer than the patch"},
        {"cut in its header", patchSet(patch({Sample()}).substr(0, 100)), "is cut short"},
        {"loop past the wave", patchSet(patch({with(16, 0, 40, 4, 16)})), "loops past the end of its wave"},
        {"16-bit loop past the wave", patchSet(patch({with(16, 0, 24, 1 | 4, 16)})), "loops past the end of its wave"},
        {"base note 0", patchSet(patch({with(16, 0, 16, 4, 16, 0)})), "has a base note of 0"},
        {"name of 600 bytes", patchSet(patch({Sample()}), INDEX, 600), "an object name is too long"},
        {"piano packed as dat packs it", setWithPackedPiano(lzssPacked(patch({Sample()})), long(patch({Sample()}).size())),
         ""},
        {"whole set packed as dat packs it", packedFile(patchSet(patch({Sample()}))), ""},
        {"piano packed to copy the ring's last byte first", setWithPackedPiano(std::string("\x00\xff\xf0\x00\x00", 5), 6),
         "patch 't000.pat' is packed so that each load unpacks other bytes"},
        {"whole set packed to copy unwritten bytes", packedSetReadingUnwrittenBytes(),
         "is damaged: the whole file is packed so that each load unpacks other bytes"},
    };
    return cases;
}

class InstrumentSetCheckTest : public testing::TestWithParam<SetCase> {};

TEST_P(InstrumentSetCheckTest, RefusesWhatTheLoaderCannotTake)
{
    const SetCase& c = GetParam();
    ScratchDirectory dir("instruments");
    std::string path = dir.file("patches.dat");
    writeBytes(path, c.file);
    bool programs[128] = {}, drums[128] = {};
    programs[0] = drums[36] = true;
    InstrumentSet present;
    std::string problem = instrumentSetProblemAt((path + "#default_cfg").c_str(), programs, drums, &present);
    if (!*c.problem) {
        EXPECT_EQ(problem, "");
        EXPECT_TRUE(present.programs[0]);
        EXPECT_TRUE(present.drums[36]);
        EXPECT_FALSE(present.programs[1]);
    } else {
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_NE(problem.find(path), std::string::npos) << "names the file: " << problem;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, InstrumentSetCheckTest, testing::ValuesIn(setCases()), CaseName());

// Patches the tune does not need are not the loader's business, nor ours.
TEST(InstrumentSetCheckNeedsTest, OnlyThePatchesTheTuneNeedsAreWalked)
{
    ScratchDirectory dir("instruments");
    std::string path = dir.file("patches.dat");
    writeBytes(path, patchSet(patch({with(0, 0, 0, 0, 0)})));
    bool programs[128] = {}, drums[128] = {};
    drums[36] = true;
    InstrumentSet present;
    EXPECT_STREQ(instrumentSetProblemAt((path + "#default_cfg").c_str(), programs, drums, &present), "");
    EXPECT_TRUE(present.drums[36]);
    EXPECT_FALSE(present.programs[0]);
}

// An index beside Gravis files: a FIFO as a patch, or as the set itself, is
// refused without being opened; a missing patch is a missing instrument.
TEST(InstrumentSetCheckFilesTest, FifosAreRefusedAndMissingPatchesAreSilent)
{
    ScratchDirectory dir("instruments");
    writeText(dir.file("default.cfg"), INDEX);
    writeBytes(dir.file("t000.pat"), patch({Sample()}));
    ASSERT_EQ(mkfifo(dir.file("d036.pat").c_str(), 0600), 0);
    bool programs[128] = {}, drums[128] = {};
    programs[0] = drums[36] = true;
    InstrumentSet present;
    std::string problem = instrumentSetProblemAt(dir.file("default.cfg").c_str(), programs, drums, &present);
    EXPECT_NE(problem.find("d036.pat' is not a regular file"), std::string::npos) << problem;

    unlink(dir.file("d036.pat").c_str());
    EXPECT_STREQ(instrumentSetProblemAt(dir.file("default.cfg").c_str(), programs, drums, &present), "");
    EXPECT_TRUE(present.programs[0]);
    EXPECT_FALSE(present.drums[36]);

    ASSERT_EQ(mkfifo(dir.file("patches.dat").c_str(), 0600), 0);
    problem = instrumentSetProblemAt((dir.file("patches.dat") + "#default_cfg").c_str(), programs, drums, &present);
    EXPECT_NE(problem.find("patches.dat' is not a regular file"), std::string::npos) << problem;
}

// The search with a settings file of one "patches" line, held in memory so
// nothing is written beside the program when it ends.
std::string searchWithPatchesLine(const std::string& path)
{
    push_config_state();
    std::string text = "[sound]\npatches = " + path + "\n";
    set_config_data(text.c_str(), static_cast<int>(text.size()));
    std::string problem = patchSearchProblem();
    pop_config_state();
    return problem;
}

// The synthesiser's own search: a FIFO as patches.dat where $ALLEGRO points,
// or named by the settings' patches line, is found before the search opens it.
TEST(InstrumentSetCheckSearchTest, AFifoOnTheSearchPathIsFoundWithoutOpeningIt)
{
    ScratchDirectory dir("instruments");
    ASSERT_EQ(mkfifo(dir.file("patches.dat").c_str(), 0600), 0);
    EXPECT_STREQ(patchSearchProblem(), "") << "nothing in the way before";
    setenv("ALLEGRO", dir.path().c_str(), 1);
    std::string problem = patchSearchProblem();
    unsetenv("ALLEGRO");
    EXPECT_NE(problem.find(dir.file("patches.dat") + "' is not a regular file"), std::string::npos) << problem;

    problem = searchWithPatchesLine(dir.file("patches.dat"));
    EXPECT_NE(problem.find("is not a regular file"), std::string::npos) << problem;

    // Beside the program, where the search looks first.
    char program[1024];
    get_executable_name(program, sizeof program);
    *get_filename(program) = '\0';
    std::string beside = std::string(program) + "patches.dat";
    if (access(beside.c_str(), F_OK) != 0 && mkfifo(beside.c_str(), 0600) == 0) {
        problem = patchSearchProblem();
        unlink(beside.c_str());
        EXPECT_NE(problem.find(beside + "' is not a regular file"), std::string::npos) << problem;
    }

    unlink(dir.file("patches.dat").c_str());
    writeBytes(dir.file("patches.dat"), patchSet(patch({Sample()}), INDEX, 600));
    problem = searchWithPatchesLine(dir.file("patches.dat"));
    EXPECT_NE(problem.find("an object name is too long"), std::string::npos) << problem;
}

} // namespace
