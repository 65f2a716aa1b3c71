// DatafileCheck: datafiles walked before Allegro loads them. Small files
// built byte by byte, unpacked, with each object compressed and packed
// whole: every kind of object Allegro reads, intact and damaged, cut at
// every length and with bits flipped; datafiles looked up by name inside
// others; the caller's limits; compressed streams that unpack alike on every
// read or not. Then the game's own main datafile damaged: cut short, bits
// flipped in its headers and its fonts, sounds and tune, fields set to what
// Allegro's own reader turns into a huge allocation or a write past a
// sprite, objects added after the sixteen, and special files in its place:
// the check must refuse it with a problem that names it, or the game must
// start.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "files/DatafileCheck.h"
#include "case_name.h"
#include "damaged_files.h"
#include "datafile_bytes.h"
#include "scratch_directory.h"
#include "shell/main.h"

namespace {

std::string workDir()
{
    static ScratchDirectory dir("ransom-datafiles-");
    return dir.path();
}

// The three ways Allegro's dat tool stores a file: unpacked (-c0), each
// object compressed (-c1), the whole file packed (-c2).
enum Packing { UNPACKED, OBJECTS_COMPRESSED, FILE_PACKED };

struct PackingCase {
    const char* name;
    Packing packing;
};

std::ostream& operator<<(std::ostream& out, const PackingCase& c)
{
    return out << c.name;
}

// A picture, a sound and another picture, named and laid out as dat lays
// them out when told to leave its own notes out (-s1).
std::string soundFile(Packing packing)
{
    auto object = [packing](const std::string& type, const std::string& payload, const std::string& name) {
        return packing == OBJECTS_COMPRESSED ? packedObject(type, payload, name) : datafileObject(type, payload, name);
    };
    std::string file = datafileBytes({object("BMP ", bitmapPayload(12, 7), "A_BMP"),
                                      object("SAMP", samplePayload(8, 1, 400), "B_WAV"),
                                      object("BMP ", bitmapPayload(12, 7), "C_BMP")});
    return packing == FILE_PACKED ? packedFile(file) : file;
}

DATAFILE* loadBytes(const std::string& bytes)
{
    std::string path = workDir() + "/damaged.dat";
    std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
    return loadDatafileChecked(path.c_str());
}

class DatafileCheckTest : public testing::TestWithParam<PackingCase> {};

TEST_P(DatafileCheckTest, LoadsASoundFile)
{
    DATAFILE* loaded = loadBytes(soundFile(GetParam().packing));
    ASSERT_NE(loaded, nullptr) << datafileRefusal();
    EXPECT_EQ(loaded[0].type, DAT_BITMAP);
    EXPECT_EQ(loaded[1].type, DAT_SAMPLE);
    EXPECT_EQ(loaded[2].type, DAT_BITMAP);
    unload_datafile(loaded);
}

TEST_P(DatafileCheckTest, RefusesEveryTruncation)
{
    std::string bytes = soundFile(GetParam().packing);
    for (size_t length = 0; length < bytes.size(); length += length < 80 ? 1 : 11) {
        DATAFILE* loaded = loadBytes(bytes.substr(0, length));
        EXPECT_EQ(loaded, nullptr) << "truncated to " << length << " bytes";
        if (loaded)
            unload_datafile(loaded);
    }
}

// Sound files are remembered by their bytes, so a damaged file written over a
// sound one at the same path and of the same size is still walked and refused.
TEST_P(DatafileCheckTest, RefusesADamagedFileInPlaceOfASoundOne)
{
    std::string bytes = soundFile(GetParam().packing);
    for (int round = 0; round < 2; round++) {
        DATAFILE* loaded = loadBytes(bytes);
        ASSERT_NE(loaded, nullptr) << "round " << round;
        unload_datafile(loaded);
        std::string damaged = bytes;
        damaged[0] ^= 1;
        EXPECT_EQ(loadBytes(damaged), nullptr) << "round " << round;
    }
}

// Bits flipped anywhere: the file is refused with a reason, or what is let
// through is whole: no more objects than were written, each with its data,
// the list ended, and a picture or sound still of its kind not empty, in an
// unpacked file the size written (a flip may rename a kind or shorten the
// list, which the game's check of data.dat's kinds refuses, change a sound's
// channels, or inside a packed stream a size). Both happen over the rounds.
TEST_P(DatafileCheckTest, RefusesFlippedBitsWithAReasonOrLoadsTheFileWhole)
{
    std::string bytes = soundFile(GetParam().packing);
    std::mt19937 random(7);
    int refused = 0, accepted = 0;
    for (int round = 0; round < 150; round++) {
        std::string damaged = bytes;
        for (int flips = 1 + random() % 6; flips > 0; flips--)
            damaged[random() % damaged.size()] ^= char(1 << (random() % 8));
        DATAFILE* loaded = loadBytes(damaged);
        if (!loaded) {
            EXPECT_STRNE(datafileRefusal(), "") << "round " << round;
            refused++;
            continue;
        }
        accepted++;
        int objects = 0;
        for (; objects <= 3 && loaded[objects].type != DAT_END; objects++) {
            const DATAFILE& object = loaded[objects];
            EXPECT_NE(object.dat, nullptr) << "round " << round << ", object " << objects;
            bool plain = GetParam().packing == UNPACKED;
            if (object.type == DAT_BITMAP && object.dat) {
                const BITMAP* picture = static_cast<const BITMAP*>(object.dat);
                EXPECT_EQ(picture->w, plain ? 12 : std::max(picture->w, 1)) << "round " << round;
                EXPECT_EQ(picture->h, plain ? 7 : std::max(picture->h, 1)) << "round " << round;
            }
            if (object.type == DAT_SAMPLE && object.dat) {
                const SAMPLE* sound = static_cast<const SAMPLE*>(object.dat);
                EXPECT_EQ(sound->len, plain ? 400UL : std::max(sound->len, 1UL)) << "round " << round;
                EXPECT_TRUE(sound->bits == 8 || sound->bits == 16) << "round " << round;
            }
        }
        EXPECT_LE(objects, 3) << "round " << round;
        unload_datafile(loaded);
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(accepted, 0);
}

const PackingCase PACKINGS[] = {{"c0", UNPACKED}, {"c1", OBJECTS_COMPRESSED}, {"c2", FILE_PACKED}};

INSTANTIATE_TEST_SUITE_P(Compression, DatafileCheckTest, testing::ValuesIn(PACKINGS), CaseName());

TEST(DatafileCheckMissingTest, MissingFileGivesNull)
{
    EXPECT_EQ(loadDatafileChecked("/nonexistent/data.dat"), nullptr);
}

// Stereo samples carry a negative depth: read as a signed word, or the check
// would take the sample for a huge one and refuse a sound file.
TEST(DatafileCheckSamplesTest, StereoAndSixteenBitSamplesAreAccepted)
{
    DATAFILE* loaded = loadBytes(datafileBytes({datafileObject("SAMP", samplePayload(8, 2, 200)),
                                                datafileObject("SAMP", samplePayload(16, 2, 100)),
                                                datafileObject("SAMP", samplePayload(16, 1, 200))}));
    ASSERT_NE(loaded, nullptr) << datafileRefusal();
    const unsigned lengths[] = {200, 100, 200};
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(loaded[i].type, DAT_SAMPLE) << i;
        EXPECT_EQ(static_cast<SAMPLE*>(loaded[i].dat)->len, lengths[i]) << i;
    }
    EXPECT_TRUE(static_cast<SAMPLE*>(loaded[0].dat)->stereo);
    unload_datafile(loaded);
}

// ---- object kinds Allegro reads, in datafiles built byte by byte ----

// Run-length rows of 32 bits: a count (negative skips), then that many
// pixels, ending in the magenta marker; size is what the rows declare.
std::string rle32(int w, int h, const std::vector<std::vector<int>>& rows, long size = -1)
{
    std::string body;
    long units = 0;
    for (const std::vector<int>& row : rows) {
        for (int count : row) {
            body += littleEndian32(uint32_t(count));
            units++;
            for (int p = 0; p < count; p++, units++)
                body += "\x10\x20\x30";
        }
        body += littleEndian32(0xff00ff);
        units++;
    }
    return bigEndian16(32) + bigEndian16(w) + bigEndian16(h) + bigEndian32(size < 0 ? units * 4 : size) + body;
}

std::string rle16(int w, int h, const std::vector<std::vector<int>>& rows)
{
    std::string body;
    long units = 0;
    for (const std::vector<int>& row : rows) {
        for (int count : row) {
            body += littleEndian16(count);
            units++;
            for (int p = 0; p < count; p++, units++)
                body += littleEndian16(0x1234);
        }
        body += littleEndian16(0xf81f);
        units++;
    }
    return bigEndian16(16) + bigEndian16(w) + bigEndian16(h) + bigEndian32(units * 2) + body;
}

// 8-bit rows are stored as they are kept: counts as signed bytes, 0 ends a row.
std::string rle8(int w, int h, const std::string& rows)
{
    return bigEndian16(8) + bigEndian16(w) + bigEndian16(h) + bigEndian32(rows.size()) + rows;
}

// The old fixed layout: a height, then 224 glyphs of one byte per row.
std::string fixedFont(int height, size_t cut = 0)
{
    std::string glyphs(size_t(224 * height) - cut, '\x18');
    return bigEndian16(height) + glyphs;
}

// The old proportional layout: -1, then 8-bit glyph pictures to the end.
std::string proportionalFont(int glyphs, size_t cut = 0)
{
    std::string font = bigEndian16(0xffff);
    for (int g = 0; g < glyphs; g++)
        font += bigEndian16(5) + bigEndian16(7) + std::string(35, '\x01');
    return font.substr(0, font.size() - cut);
}

// The layout of ranges: 0, the number of ranges, then each range's depth
// (1 for one-bit glyphs), its first and last character and its one glyph
// of 8 by 1 pixels.
std::string rangedFont(const std::vector<int>& depths)
{
    std::string font = bigEndian16(0) + bigEndian16(static_cast<int>(depths.size()));
    uint32_t character = 32;
    for (int depth : depths) {
        font += char(depth) + bigEndian32(character) + bigEndian32(character);
        font += bigEndian16(8) + bigEndian16(1) + (depth == 1 ? std::string(1, '\x18') : std::string(8, '\x01'));
        character++;
    }
    return font;
}

struct KindCase {
    const char* name;
    std::string object;
    int type;        // the type of object 1 once loaded
    bool accepted;
};

std::ostream& operator<<(std::ostream& out, const KindCase& c)
{
    return out << c.name;
}


const KindCase KIND_CASES[] = {
    {"RLE sprite of 32 bits", datafileObject("RLE ", rle32(4, 2, {{2, -2}, {-1, 3}})), DAT_RLE_SPRITE, true},
    {"RLE sprite of 16 bits", datafileObject("RLE ", rle16(4, 2, {{4}, {-4}})), DAT_RLE_SPRITE, true},
    {"RLE sprite of 8 bits", datafileObject("RLE ", rle8(3, 2, std::string("\x02\x05\x05\xff\x00\xfd\x00", 7))),
     DAT_RLE_SPRITE, true},
    {"compiled sprite", datafileObject("CMP ", bitmapPayload(3, 2)), DAT_C_SPRITE, true},
    {"mode-X compiled sprite", datafileObject("XCMP", bitmapPayload(3, 2)), DAT_XC_SPRITE, true},
    {"font of the old fixed layout, 8 rows", datafileObject("FONT", fixedFont(8)), DAT_FONT, true},
    {"font of the old fixed layout, 16 rows", datafileObject("FONT", fixedFont(16)), DAT_FONT, true},
    {"font of the old proportional layout", datafileObject("FONT", proportionalFont(3)), DAT_FONT, true},
    {"font of one-bit ranges", datafileObject("FONT", rangedFont({1, 1})), DAT_FONT, true},
    {"font of coloured ranges", datafileObject("FONT", rangedFont({8, 8})), DAT_FONT, true},
    {"nested datafile holding an RLE sprite",
     datafileObject("FILE", datafileObjects({datafileObject("RLE ", rle32(2, 1, {{2}}))})), DAT_FILE, true},
    {"RLE row longer than the sprite", datafileObject("RLE ", rle32(4, 2, {{3, -2}, {4}})), DAT_RLE_SPRITE, false},
    {"RLE rows larger than their declared size", datafileObject("RLE ", rle32(4, 2, {{4}, {4}}, 20)),
     DAT_RLE_SPRITE, false},
    {"RLE sprite with fewer rows than its height", datafileObject("RLE ", rle32(4, 3, {{4}, {4}})), DAT_RLE_SPRITE,
     false},
    {"8-bit RLE row without its end", datafileObject("RLE ", rle8(3, 2, std::string("\x02\x05\x05\x00\x01\x05", 6))),
     DAT_RLE_SPRITE, false},
    {"8-bit RLE run past the sprite's row", datafileObject("RLE ", rle8(2, 1, std::string("\x03\x05\x05\x05\x00", 5))),
     DAT_RLE_SPRITE, false},
    {"RLE sprite of 12 bits", datafileObject("RLE ", bigEndian16(12) + rle32(4, 1, {{4}}).substr(2)), DAT_RLE_SPRITE,
     false},
    {"bitmap with a property typed as the end marker", datafileProperty(std::string(4, '\xff'), "x") + bitmapObject(2, 2),
     DAT_BITMAP, false},
    {"font of a one-bit range, then a coloured one", datafileObject("FONT", rangedFont({1, 8})), DAT_FONT, false},
    {"font of a coloured range, then a one-bit one", datafileObject("FONT", rangedFont({8, 1})), DAT_FONT, false},
    {"font of the old fixed layout cut short", datafileObject("FONT", fixedFont(8, 1)), DAT_FONT, false},
    {"font of the old proportional layout cut in a glyph", datafileObject("FONT", proportionalFont(3, 4)),
     DAT_FONT, false},
    {"proportional glyph of 20000 pixels a side",
     datafileObject("FONT", bigEndian16(0xffff) + bigEndian16(20000) + bigEndian16(20000)), DAT_FONT, false},
};

class DatafileCheckKindsTest : public testing::TestWithParam<KindCase> {};

// Between two bitmaps, so the walk must also find its way past the object.
TEST_P(DatafileCheckKindsTest, AreLoadedWhenIntactAndRefusedWhenDamaged)
{
    const KindCase& c = GetParam();
    std::string bytes = datafileBytes({bitmapObject(2, 2), c.object, bitmapObject(3, 1)});
    DATAFILE* loaded = loadBytes(bytes);
    if (!c.accepted) {
        EXPECT_EQ(loaded, nullptr);
        EXPECT_STREQ(datafileRefusal(), "the file is damaged at object 1");
        if (loaded)
            unload_datafile(loaded);
        return;
    }
    ASSERT_NE(loaded, nullptr) << datafileRefusal();
    EXPECT_EQ(loaded[1].type, c.type);
    EXPECT_EQ(loaded[2].type, DAT_BITMAP);
    EXPECT_EQ(static_cast<BITMAP*>(loaded[2].dat)->w, 3);
    unload_datafile(loaded);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DatafileCheckKindsTest, testing::ValuesIn(KIND_CASES), CaseName());

// A file of frames inside another: "outer.dat#FRAMES", nested names with '/'.
std::string framesInside()
{
    std::string frames = datafileObjects({bitmapObject(4, 3), bitmapObject(5, 3)});
    std::string sub = datafileObjects({datafileObject("FILE", frames, "FRAMES")});
    return datafileBytes({bitmapObject(1, 1), datafileObject("FILE", frames, "FRAMES"),
                          datafileObject("FILE", sub, "SUB")});
}

struct NamedCase {
    const char* name;
    const char* object;  // what follows "outer.dat#"
    bool loads;
};

const NamedCase NAMED_CASES[] = {
    {"a datafile object", "FRAMES", true},
    {"its name in other case", "frames", true},
    {"a datafile inside a datafile object", "SUB/FRAMES", true},
    {"a name the file lacks", "NOTHERE", false},
    {"a name inside an object that is no datafile", "FRAMES/FRAMES/X", false},
};

class DatafileCheckNamedObjectTest : public testing::TestWithParam<NamedCase> {};

TEST_P(DatafileCheckNamedObjectTest, IsLoadedLikeAFile)
{
    const NamedCase& c = GetParam();
    std::string bytes = framesInside();
    std::string outer = workDir() + "/outer.dat";
    std::ofstream(outer, std::ios::binary).write(bytes.data(), bytes.size());
    DATAFILE* loaded = loadDatafileChecked((outer + "#" + c.object).c_str());
    EXPECT_EQ(loaded != nullptr, c.loads) << datafileRefusal();
    if (!loaded)
        return;
    ASSERT_EQ(loaded[0].type, DAT_BITMAP);
    EXPECT_EQ(static_cast<BITMAP*>(loaded[1].dat)->w, 5);
    EXPECT_EQ(loaded[2].type, DAT_END);
    unload_datafile(loaded);
}

INSTANTIATE_TEST_SUITE_P(Paths, DatafileCheckNamedObjectTest, testing::ValuesIn(NAMED_CASES), CaseName());

// Allegro's lookup reads each name into a 512-byte buffer: a longer one, or
// a named object whose frames are damaged, is refused before it gets there.
TEST(DatafileCheckNamedObjectDamageTest, LongNamesAndDamagedObjectsAreRefused)
{
    std::string frames = datafileObjects({bitmapObject(4, 3)});
    std::string damaged = frames.substr(0, frames.size() - 2);
    const std::vector<std::string> files = {
        datafileBytes({datafileObject("FILE", frames, std::string(600, 'N')),
                       datafileObject("FILE", frames, "FRAMES")}),
        datafileBytes({datafileObject("FILE", damaged, "FRAMES")}),
    };
    for (const std::string& bytes : files) {
        std::string outer = workDir() + "/outer.dat";
        std::ofstream(outer, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
        DATAFILE* loaded = loadDatafileChecked((outer + "#FRAMES").c_str());
        EXPECT_EQ(loaded, nullptr);
        if (loaded)
            unload_datafile(loaded);
    }
}

// A caller's limits hold for the level it loads, a named datafile's as well
// as a whole file's, whether or not the same bytes were loaded before without
// them.
TEST(DatafileCheckLimitsTest, ObjectsPastTheLimitsAreRefusedBeforeLoading)
{
    const DatafileLimits limits = {4, 200};  // sides of 4, 200 bytes loaded
    std::string frames = datafileObjects({bitmapObject(4, 4)});
    std::string wide = datafileObjects({bitmapObject(5, 1)});
    struct {
        const char* name;
        std::string bytes;
        const char* inside;
        bool loads;
    } cases[] = {
        {"pictures within both limits", datafileBytes({bitmapObject(4, 4), bitmapObject(3, 3)}), "", true},
        {"a side past the limit", datafileBytes({bitmapObject(5, 1)}), "", false},
        {"more pixels than the bytes allow",
         datafileBytes({bitmapObject(4, 4), bitmapObject(4, 4), bitmapObject(4, 4), bitmapObject(4, 4)}), "", false},
        {"another object at its size", datafileBytes({bitmapObject(4, 4), datafileObject("DATA", std::string(150, 'x'))}),
         "", false},
        {"a named datafile within them", datafileBytes({bitmapObject(90, 90), datafileObject("FILE", frames, "FRAMES")}),
         "#FRAMES", true},
        {"a named datafile past them", datafileBytes({datafileObject("FILE", wide, "FRAMES")}), "#FRAMES", false},
    };
    int round = 0;
    for (const auto& c : cases) {
        std::string path = workDir() + "/limits" + std::to_string(round++) + ".dat";
        std::ofstream(path, std::ios::binary).write(c.bytes.data(), c.bytes.size());
        std::string name = path + c.inside;
        DATAFILE* free = loadDatafileChecked(name.c_str());
        EXPECT_NE(free, nullptr) << c.name;
        if (free)
            unload_datafile(free);
        DATAFILE* limited = loadDatafileChecked(name.c_str(), &limits);
        EXPECT_EQ(limited != nullptr, c.loads) << c.name;
        if (limited)
            unload_datafile(limited);
    }
    std::string bytes = datafileBytes({bitmapObject(5, 1)});
    std::string path = workDir() + "/limits.dat";
    std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
    EXPECT_EQ(loadDatafileChecked(path.c_str(), &limits), nullptr);
    EXPECT_STREQ(datafileRefusal(), "the file holds more than may be loaded from it");
}

// Allegro's unpacker clears its ring buffer but for the last 18 bytes, where
// it starts writing. A stream that copies one of those before writing it
// unpacks to whatever the memory held, so Allegro's loader may read another
// count or type than the check read. Allegro's packer never makes such a
// stream; the check refuses one wherever it is: an object's chunk, the
// chunk of a datafile looked up by name, a whole packed file.
struct StreamCase {
    const char* name;
    std::string stream;
    std::string unpacked;  // what Allegro unpacks; "" when refused
};

std::ostream& operator<<(std::ostream& out, const StreamCase& c)
{
    return out << c.name;
}

const std::string EIGHTEEN = "abcdefghijklmnopqr";

const StreamCase STREAM_CASES[] = {
    {"a literal, then copied on from the byte just written", "\x01" "A\xee\xf0", "AAAA"},
    {"zeros copied from the cleared part", std::string("\x00\x00\x00", 3), std::string(3, '\0')},
    {"eighteen literals, then the ring's last byte", lzssLiterals(EIGHTEEN.substr(0, 16)) + "\x03qr\xff\xf0",
     EIGHTEEN + "rrr"},
    {"a byte copied before it is written", "\x0d" "A\xef\xf0" "BC", ""},
    {"the ring's last byte copied first", std::string("\x00\xff\xf0\x00\x00", 5), ""},
};

class DatafileCheckCompressedStreamsTest : public testing::TestWithParam<StreamCase> {};

TEST_P(DatafileCheckCompressedStreamsTest, AreLoadedAsUnpackedOrRefusedWhenTheyReadUnwrittenBytes)
{
    const StreamCase& c = GetParam();
    long size = static_cast<long>(c.unpacked.empty() ? 6 : c.unpacked.size());
    std::string object = compressedObject("DATA", c.stream, size);
    DATAFILE* loaded = loadBytes(datafileBytes({bitmapObject(2, 2), object, bitmapObject(3, 1)}));
    if (c.unpacked.empty()) {
        EXPECT_EQ(loaded, nullptr);
        EXPECT_STREQ(datafileRefusal(), "the file is damaged at object 1");
    } else {
        ASSERT_NE(loaded, nullptr) << datafileRefusal();
        EXPECT_EQ(std::string(static_cast<const char*>(loaded[1].dat), loaded[1].size), c.unpacked);
        EXPECT_EQ(loaded[2].type, DAT_BITMAP);
    }
    if (loaded)
        unload_datafile(loaded);

    std::string outer = workDir() + "/streams.dat";
    std::string frames = datafileObjects({bitmapObject(2, 2), object});
    std::string bytes = datafileBytes({datafileObject("FILE", frames, "FRAMES")});
    std::ofstream(outer, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    loaded = loadDatafileChecked((outer + "#FRAMES").c_str());
    EXPECT_EQ(loaded != nullptr, !c.unpacked.empty()) << "looked up by name";
    if (loaded)
        unload_datafile(loaded);
}

INSTANTIATE_TEST_SUITE_P(Streams, DatafileCheckCompressedStreamsTest, testing::ValuesIn(STREAM_CASES), CaseName());

// A packed file: "slh!", then its stream from the magic "ALL." on; in the
// damaged one the count's first byte is copied from the ring's last byte
// before that is written.
TEST(DatafileCheckCompressedStreamsWholeTest, APackedFileReadingUnwrittenBytesIsRefused)
{
    std::string picture = bitmapObject(1, 1);
    DATAFILE* loaded = loadBytes("slh!" + lzssLiterals("ALL." + bigEndian32(1) + picture));
    ASSERT_NE(loaded, nullptr) << datafileRefusal();
    EXPECT_EQ(loaded[0].type, DAT_BITMAP);
    unload_datafile(loaded);
    // Four literals, a copy of three bytes, three literals.
    std::string start = "\xef" "ALL." "\xff\xf0" "\x01" + picture.substr(0, 2);
    loaded = loadBytes("slh!" + start + lzssLiterals(picture.substr(2)));
    EXPECT_EQ(loaded, nullptr);
    EXPECT_STREQ(datafileRefusal(), "the file is damaged before its first object");
    if (loaded)
        unload_datafile(loaded);
}

// The fuzzer's find: one compressed datafile named FRAMES, whose count the
// check read as 0 and Allegro's loader, with other bytes in its ring, as more;
// it then read an object typed as the end marker and called a null loader.
TEST(DatafileCheckCompressedStreamsWholeTest, TheFuzzersNestedDatafileIsRefused)
{
    std::string bytes = readBytes(DATAFILE_CORPUS_DIR "/unwritten_ring_nested.dat");
    ASSERT_FALSE(bytes.empty());
    std::string path = workDir() + "/unwritten_ring.dat";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    for (std::string name : {path, path + "#FRAMES"}) {
        DATAFILE* loaded = loadDatafileChecked(name.c_str());
        EXPECT_EQ(loaded, nullptr) << name;
        if (loaded)
            unload_datafile(loaded);
    }
}

// What the refusal says: the file that is not there, the file that is no
// datafile, the object that is damaged.
TEST(DatafileCheckRefusalTest, SaysWhatIsWrong)
{
    EXPECT_EQ(loadDatafileChecked("/nonexistent/data.dat"), nullptr);
    EXPECT_STREQ(datafileRefusal(), "the file is missing or unreadable");
    EXPECT_EQ(loadBytes("this is a text file\n"), nullptr);
    EXPECT_STREQ(datafileRefusal(), "the file is not an Allegro datafile");
    std::string bytes = datafileBytes({bitmapObject(2, 2), bitmapObject(2, 2), bitmapObject(2, 2)});
    EXPECT_EQ(loadBytes(bytes.substr(0, bytes.size() - 1)), nullptr);
    EXPECT_STREQ(datafileRefusal(), "the file is damaged at object 2");
    EXPECT_EQ(loadDatafileChecked(workDir().c_str()), nullptr);
    EXPECT_STREQ(datafileRefusal(), "the file is not a regular file");
}

// ---- the game's main datafile damaged ----

// Loads as the game does: the checked reader, then the check of the sixteen
// objects. Returns the problem, "" when the game would start.
std::string mainDatafileVerdict(const Bytes& bytes)
{
    DATAFILE* data = loadDatafileChecked(writeBytes("data.dat", bytes).c_str());
    std::string problem = mainDatafileProblem(data, datafileRefusal());
    if (data)
        unload_datafile(data);
    return problem;
}

// The built file with its large pictures (the level backgrounds and the menu)
// shrunk to 2 by 2, so hundreds of damaged copies load in moments; every
// other object is the real one.
Bytes withSmallPictures(const Bytes& whole, const std::vector<ObjectSpan>& spans)
{
    Bytes compact = whole.substr(0, 12);
    const Bytes smallPicture = bitmapPayload(2, 2, '\x7f');
    for (const ObjectSpan& span : spans) {
        if (span.end - span.payload <= 100000) {
            compact += whole.substr(span.start, span.end - span.start);
            continue;
        }
        compact += whole.substr(span.start, span.payload - 12 - span.start) + datafileObject("BMP ", smallPicture);
    }
    return compact;
}

class DatafileCheckMainDatafileDamageTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        whole = readBytes(gamePath("data.dat"));
        spans = objectSpans(whole);
        compact = withSmallPictures(whole, spans);
        compactSpans = objectSpans(compact);
    }
    static Bytes whole, compact;
    static std::vector<ObjectSpan> spans, compactSpans;
};
Bytes DatafileCheckMainDatafileDamageTest::whole;
Bytes DatafileCheckMainDatafileDamageTest::compact;
std::vector<ObjectSpan> DatafileCheckMainDatafileDamageTest::spans;
std::vector<ObjectSpan> DatafileCheckMainDatafileDamageTest::compactSpans;

bool namesAProblem(const std::string& verdict)
{
    return verdict.rfind("Error loading data.dat: ", 0) == 0;
}

TEST_F(DatafileCheckMainDatafileDamageTest, TheBuiltFileAndItsSmallCopyAreReadAsSixteenObjects)
{
    ASSERT_EQ(spans.size(), 16u);
    EXPECT_EQ(spans.back().end, whole.size());
    EXPECT_EQ(mainDatafileVerdict(whole), "");
    ASSERT_EQ(compactSpans.size(), 16u);
    EXPECT_LT(compact.size(), whole.size() / 20);
    EXPECT_EQ(mainDatafileVerdict(compact), "");
}

TEST_F(DatafileCheckMainDatafileDamageTest, EveryCutIsRefusedWithAProblem)
{
    std::mt19937 random(11);
    std::vector<size_t> lengths = cutLengths(whole.size(), 24, 10, &random);
    for (const ObjectSpan& span : spans) {
        lengths.push_back(span.start);
        lengths.push_back(span.payload - 1);
        lengths.push_back(span.payload + 5);
    }
    for (size_t length : lengths)
        EXPECT_TRUE(namesAProblem(mainDatafileVerdict(whole.substr(0, length)))) << "cut to " << length;
}

// Flips in every object's headers: its properties, type, chunk sizes and the
// first fields of its payload (sizes, depths, lengths, glyph ranges). Most
// run on the small copy, a few on the real pictures.
TEST_F(DatafileCheckMainDatafileDamageTest, HeaderFlipsAreRefusedWithAProblemOrGiveSixteenTypedObjects)
{
    std::mt19937 random(12);
    int refused = 0;
    for (int copy = 0; copy < 2; copy++) {
        const Bytes& bytes = copy == 0 ? compact : whole;
        for (const ObjectSpan& span : copy == 0 ? compactSpans : spans) {
            for (int round = 0; round < (copy == 0 ? 12 : 1); round++) {
                std::string verdict = mainDatafileVerdict(flipped(bytes, span.start, span.payload + 24, &random));
                EXPECT_TRUE(verdict.empty() || namesAProblem(verdict)) << verdict;
                refused += verdict.empty() ? 0 : 1;
            }
        }
    }
    EXPECT_GT(refused, 0);
}

// Fonts are glyph headers throughout, samples and the tune lengths and
// events: flips anywhere in them.
TEST_F(DatafileCheckMainDatafileDamageTest, FlipsInsideFontsSoundsAndTheTuneNeverCrash)
{
    std::mt19937 random(13);
    for (const ObjectSpan& span : compactSpans) {
        if (span.type == "BMP ")
            continue;
        for (int round = 0; round < 12; round++) {
            std::string verdict = mainDatafileVerdict(flipped(compact, span.payload, span.end, &random));
            EXPECT_TRUE(verdict.empty() || namesAProblem(verdict)) << verdict;
        }
    }
}

// Fields whose damage Allegro's own reader turns into a huge allocation, a
// write past a sprite or a lost object, each set in the small copy.
struct FieldDamage {
    const char* name;
    int object;
    long at;  // from the payload's start; negative reaches into the chunk header
    std::string bytes;
};

std::ostream& operator<<(std::ostream& out, const FieldDamage& c)
{
    return out << c.name;
}

const FieldDamage FIELD_DAMAGE[] = {
    {"font range of two billion glyphs", 3, 9, bigEndian32(0x7fffff00)},
    {"font range ending before it begins", 3, 9, bigEndian32(0x10)},
    {"font of 65535 ranges", 3, 2, std::string("\xff\xff", 2)},
    {"font in the old proportional layout", 3, 0, std::string("\xff\xff", 2)},
    {"font glyph of colour depth 3", 3, 4, std::string("\x03", 1)},
    {"tune track of two billion bytes", 9, 2, bigEndian32(0x7fffffff)},
    {"sample of 12 bits", 0, 0, std::string("\x00\x0c", 2)},
    {"sample of a billion frames", 0, 4, bigEndian32(0x40000000)},
    {"bitmap of depth 9", 6, 0, std::string("\x00\x09", 2)},
    {"bitmap retyped as a run-length sprite", 6, -12, "RLE "},
    {"bitmap retyped as a compiled sprite", 6, -12, "CMP "},
    {"object typed as the end marker", 6, -12, bigEndian32(0xffffffff)},
    {"raw block of a billion bytes", 2, -12, "DATA" + bigEndian32(0x40000000) + bigEndian32(0x40000000)},
    {"chunk of a negative size", 2, -8, bigEndian32(0x80000000) + bigEndian32(0x80000000)},
};

class DatafileCheckMainDatafileFieldTest : public DatafileCheckMainDatafileDamageTest, public testing::WithParamInterface<FieldDamage> {};

TEST_P(DatafileCheckMainDatafileFieldTest, IsRefusedWithAProblem)
{
    const FieldDamage& c = GetParam();
    const ObjectSpan& span = compactSpans[c.object];
    Bytes damaged = compact;
    damaged.replace(span.payload + c.at, c.bytes.size(), c.bytes);
    EXPECT_TRUE(namesAProblem(mainDatafileVerdict(damaged)));
}

INSTANTIATE_TEST_SUITE_P(Damage, DatafileCheckMainDatafileFieldTest, testing::ValuesIn(FIELD_DAMAGE),
                         CaseName());

// A damaged pixel is still a picture: the game starts.
TEST_F(DatafileCheckMainDatafileDamageTest, FlippedPixelsAreAccepted)
{
    std::mt19937 random(14);
    for (const ObjectSpan& span : compactSpans) {
        if (span.type != "BMP ")
            continue;
        EXPECT_EQ(mainDatafileVerdict(flipped(compact, span.payload + 6, span.end, &random)), "");
    }
    const ObjectSpan& menu = spans.back();
    EXPECT_EQ(mainDatafileVerdict(flipped(whole, menu.payload + 6, menu.end, &random)), "");
}

// Objects the game does not use, of kinds Allegro reads, after the sixteen:
// the game starts.
Bytes fixedFontObject()
{
    return datafileObject("FONT", fixedFont(8));
}

TEST_F(DatafileCheckMainDatafileDamageTest, ObjectsAfterTheSixteenOfKindsAllegroReadsAreAccepted)
{
    EXPECT_EQ(mainDatafileVerdict(withObjectAdded(compact, rleSpriteObject())), "");
    EXPECT_EQ(mainDatafileVerdict(withObjectAdded(compact, fixedFontObject())), "");
}

// A file that is there is never called missing: a cut names the object.
TEST_F(DatafileCheckMainDatafileDamageTest, ARefusalNamesTheDamagedObject)
{
    const ObjectSpan& plus = compactSpans[BMP_PLUS];
    EXPECT_EQ(mainDatafileVerdict(compact.substr(0, plus.payload + 5)),
              "Error loading data.dat: the file is damaged at object 6");
    EXPECT_EQ(mainDatafileVerdict("not a datafile"), "Error loading data.dat: the file is not an Allegro datafile");
}

// A compressed font whose glyphs need more bytes than its chunk declares,
// with objects after it: Allegro's loader would take the bytes from those
// objects and go on from another place than the check, to an object typed
// as the end marker, whose loader is null. The fuzzer's find.
TEST_F(DatafileCheckMainDatafileDamageTest, ACompressedObjectReadPastItsEndIsRefused)
{
    Bytes bytes = readBytes(DATAFILE_CORPUS_DIR "/overrun_packed_font.dat");
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(mainDatafileVerdict(bytes), "Error loading data.dat: the file is damaged at object 1");
}

using DatafileCheckSpecialFilesTest = SpecialFiles;

TEST_P(DatafileCheckSpecialFilesTest, DataDatIsRefusedAsNotARegularFile)
{
    std::string path = makeSpecial(GetParam(), "special_data.dat");
    EXPECT_EQ(verdictInChild([&] {
                  DATAFILE* data = loadDatafileChecked(path.c_str());
                  return !data && std::string(mainDatafileProblem(data, datafileRefusal()))
                                      == "Error loading data.dat: the file is not a regular file";
              }),
              0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DatafileCheckSpecialFilesTest, specialFileKinds(), CaseName());

} // namespace
