// The main datafile damaged: cut short, bits flipped in its headers and its
// fonts, sounds and tune, fields set to what Allegro's own reader turns into
// a huge allocation or a write past a sprite, objects added after the
// sixteen, and special files in its place. The check must refuse it with a
// problem that names it, or the game must start.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "files/DatafileCheck.h"
#include "case_name.h"
#include "damaged_files.h"
#include "shell/main.h"

namespace {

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
    const Bytes smallPicture = Bytes("\x00\x20\x00\x02\x00\x02", 6) + Bytes(12, '\x7f');
    for (const ObjectSpan& span : spans) {
        if (span.end - span.payload <= 100000) {
            compact += whole.substr(span.start, span.end - span.start);
            continue;
        }
        compact += whole.substr(span.start, span.payload - 12 - span.start) + "BMP ";
        compact += bigEndianBytes(smallPicture.size()) + bigEndianBytes(smallPicture.size()) + smallPicture;
    }
    return compact;
}

class MainDatafileDamage : public testing::Test {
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
Bytes MainDatafileDamage::whole;
Bytes MainDatafileDamage::compact;
std::vector<ObjectSpan> MainDatafileDamage::spans;
std::vector<ObjectSpan> MainDatafileDamage::compactSpans;

bool namesAProblem(const std::string& verdict)
{
    return verdict.rfind("Error loading data.dat: ", 0) == 0;
}

TEST_F(MainDatafileDamage, TheBuiltFileAndItsSmallCopyAreReadAsSixteenObjects)
{
    ASSERT_EQ(spans.size(), 16u);
    EXPECT_EQ(spans.back().end, whole.size());
    EXPECT_EQ(mainDatafileVerdict(whole), "");
    ASSERT_EQ(compactSpans.size(), 16u);
    EXPECT_LT(compact.size(), whole.size() / 20);
    EXPECT_EQ(mainDatafileVerdict(compact), "");
}

TEST_F(MainDatafileDamage, EveryCutIsRefusedWithAProblem)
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
TEST_F(MainDatafileDamage, HeaderFlipsAreRefusedWithAProblemOrGiveSixteenTypedObjects)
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
TEST_F(MainDatafileDamage, FlipsInsideFontsSoundsAndTheTuneNeverCrash)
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
    {"font range of two billion glyphs", 3, 9, bigEndianBytes(0x7fffff00)},
    {"font range ending before it begins", 3, 9, bigEndianBytes(0x10)},
    {"font of 65535 ranges", 3, 2, std::string("\xff\xff", 2)},
    {"font in the old proportional layout", 3, 0, std::string("\xff\xff", 2)},
    {"font glyph of colour depth 3", 3, 4, std::string("\x03", 1)},
    {"tune track of two billion bytes", 9, 2, bigEndianBytes(0x7fffffff)},
    {"sample of 12 bits", 0, 0, std::string("\x00\x0c", 2)},
    {"sample of a billion frames", 0, 4, bigEndianBytes(0x40000000)},
    {"bitmap of depth 9", 6, 0, std::string("\x00\x09", 2)},
    {"bitmap retyped as a run-length sprite", 6, -12, "RLE "},
    {"bitmap retyped as a compiled sprite", 6, -12, "CMP "},
    {"object typed as the end marker", 6, -12, bigEndianBytes(0xffffffff)},
    {"raw block of a billion bytes", 2, -12, "DATA" + bigEndianBytes(0x40000000) + bigEndianBytes(0x40000000)},
    {"chunk of a negative size", 2, -8, bigEndianBytes(0x80000000) + bigEndianBytes(0x80000000)},
};

class MainDatafileField : public MainDatafileDamage, public testing::WithParamInterface<FieldDamage> {};

TEST_P(MainDatafileField, IsRefusedWithAProblem)
{
    const FieldDamage& c = GetParam();
    const ObjectSpan& span = compactSpans[c.object];
    Bytes damaged = compact;
    damaged.replace(span.payload + c.at, c.bytes.size(), c.bytes);
    EXPECT_TRUE(namesAProblem(mainDatafileVerdict(damaged)));
}

INSTANTIATE_TEST_SUITE_P(Damage, MainDatafileField, testing::ValuesIn(FIELD_DAMAGE),
                         CaseName());

// A damaged pixel is still a picture: the game starts.
TEST_F(MainDatafileDamage, FlippedPixelsAreAccepted)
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
    Bytes payload = Bytes("\x00\x08", 2) + Bytes(224 * 8, '\x3c');
    return "FONT" + bigEndianBytes(payload.size()) + bigEndianBytes(payload.size()) + payload;
}

TEST_F(MainDatafileDamage, ObjectsAfterTheSixteenOfKindsAllegroReadsAreAccepted)
{
    EXPECT_EQ(mainDatafileVerdict(withObjectAdded(compact, rleSpriteObject())), "");
    EXPECT_EQ(mainDatafileVerdict(withObjectAdded(compact, fixedFontObject())), "");
}

// A file that is there is never called missing: a cut names the object.
TEST_F(MainDatafileDamage, ARefusalNamesTheDamagedObject)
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
TEST_F(MainDatafileDamage, ACompressedObjectReadPastItsEndIsRefused)
{
    std::ifstream in(OVERRUN_DATAFILE_PATH, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(mainDatafileVerdict(bytes), "Error loading data.dat: the file is damaged at object 1");
}

TEST_P(SpecialFiles, DataDatIsRefusedAsNotARegularFile)
{
    std::string path = makeSpecial(GetParam(), "special_data.dat");
    EXPECT_EQ(verdictInChild([&] {
                  DATAFILE* data = loadDatafileChecked(path.c_str());
                  return !data && std::string(mainDatafileProblem(data, datafileRefusal()))
                                      == "Error loading data.dat: the file is not a regular file";
              }),
              0);
}

} // namespace
