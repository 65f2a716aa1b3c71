// Damaged copies of every kind of file the game reads, made from the built
// game directory: the main datafile, the level pictures, the item list, the
// animation descriptions and their frame datafiles. Each is cut short and has
// bits flipped (seeded, so a failure repeats), and each loader must refuse it
// or read it as it promises, never crash. Small fixtures add what the formats
// allow and a loader once read wrongly or too dearly.
#include <allegro.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "world/CAnim.h"
#include "files/DatafileCheck.h"
#include "files/LevelPicture.h"
#include "world/Map.h"
#include "anim_fixture.h"
#include "case_name.h"
#include "shell/main.h"

namespace {

using Bytes = std::string;

std::string gamePath(const std::string& name)
{
    return std::string(GAME_DATA_DIR) + "/" + name;
}

Bytes readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string writeBytes(const std::string& name, const Bytes& bytes)
{
    std::string path = fixturePath(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    return path;
}

// Lengths to cut a file of size bytes to: the first few bytes one by one,
// then spread over the rest, always ending one byte short.
std::vector<size_t> cutLengths(size_t size, size_t singles, int spread, std::mt19937* random)
{
    std::vector<size_t> lengths;
    for (size_t length = 0; length < singles && length < size; length++)
        lengths.push_back(length);
    for (int i = 0; i < spread && size > singles; i++)
        lengths.push_back(singles + (*random)() % (size - singles));
    if (size > 0)
        lengths.push_back(size - 1);
    return lengths;
}

// One to four bits flipped between from and to.
Bytes flipped(Bytes bytes, size_t from, size_t to, std::mt19937* random)
{
    to = std::min(to, bytes.size());
    for (int flips = 1 + (*random)() % 4; flips > 0 && from < to; flips--)
        bytes[from + (*random)() % (to - from)] ^= static_cast<char>(1 << (*random)() % 8);
    return bytes;
}

// Runs each case in the game directory, as the game does: descriptions and
// item lists name their files relative to it.
class InGameDirectory : public testing::Test {
private:
    WorkingDirectory inside{GAME_DATA_DIR};
};

// ---- the main datafile ----

// Where each object of an uncompressed datafile starts (its properties
// first), where its payload starts, and its type.
struct ObjectSpan {
    size_t start, payload, end;
    std::string type;
};

uint32_t bigEndian(const Bytes& b, size_t at)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24
           | static_cast<unsigned char>(b[at + 1]) << 16
           | static_cast<unsigned char>(b[at + 2]) << 8 | static_cast<unsigned char>(b[at + 3]);
}

std::vector<ObjectSpan> objectSpans(const Bytes& b)
{
    std::vector<ObjectSpan> spans;
    size_t at = 12;  // pack magic, datafile magic, count
    for (uint32_t i = 0; i < bigEndian(b, 8) && at + 12 <= b.size(); i++) {
        ObjectSpan span;
        span.start = at;
        while (bigEndian(b, at) == static_cast<uint32_t>(DAT_PROPERTY))
            at += 12 + bigEndian(b, at + 8);
        span.type = b.substr(at, 4);
        span.payload = at + 12;
        span.end = span.payload + bigEndian(b, at + 4);
        spans.push_back(span);
        at = span.end;
    }
    return spans;
}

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

std::string bigEndianBytes(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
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
Bytes withObjectAdded(const Bytes& file, const Bytes& object)
{
    Bytes bytes = file + object;
    return bytes.replace(8, 4, bigEndianBytes(bigEndian(file, 8) + 1));
}

// A 2 by 1 run-length sprite of 32 bits: one run of two pixels, the row's end.
Bytes rleSpriteObject()
{
    Bytes payload = Bytes("\x00\x20\x00\x02\x00\x01", 6) + bigEndianBytes(16)
                    + Bytes("\x02\x00\x00\x00", 4) + "abcdef" + Bytes("\xff\x00\xff\x00", 4);
    return "RLE " + bigEndianBytes(payload.size()) + bigEndianBytes(payload.size()) + payload;
}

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

// ---- level pictures ----

struct PictureSource {
    std::string name;
    Bytes bytes;
};

// The four built levels, and the first saved by Allegro as PCX and TGA.
const std::vector<PictureSource>& levelPictures()
{
    static std::vector<PictureSource> sources;
    if (sources.empty()) {
        for (int n = 1; n <= 4; n++) {
            std::string name = "map" + std::to_string(n) + ".bmp";
            sources.push_back({name, readBytes(gamePath(name))});
        }
        BITMAP* level = loadLevelPicture(gamePath("map1.bmp").c_str(), Map::COLUMNS, Map::ROWS);
        for (const char* name : {"map1.pcx", "map1.tga"}) {
            if (level && save_bitmap(fixturePath(name).c_str(), level, nullptr) == 0)
                sources.push_back({name, readBytes(fixturePath(name))});
        }
        if (level)
            destroy_bitmap(level);
    }
    return sources;
}

// Whatever a level gives, it stays within the level.
void expectSaneLevel(Map* map, const std::string& what)
{
    EXPECT_GE(map->retFinishPos(), 0) << what;
    EXPECT_LT(map->retFinishPos(), Map::CELL * Map::COLUMNS) << what;
    EXPECT_LE(map->retPowerupCount(), 99) << what;
}

TEST(LevelPictureDamage, EveryLevelAndFormatIsReadWhole)
{
    ASSERT_EQ(levelPictures().size(), 6u);
    for (const PictureSource& source : levelPictures()) {
        std::unique_ptr<Map> map(new Map);
        EXPECT_TRUE(map->create(writeBytes("whole_" + source.name, source.bytes).c_str(), nullptr))
            << source.name;
        EXPECT_GT(map->retFinishPos(), 0) << source.name;
    }
}

TEST(LevelPictureDamage, ACutPictureIsTheEmptyLevel)
{
    std::mt19937 random(21);
    for (const PictureSource& source : levelPictures()) {
        for (size_t length : cutLengths(source.bytes.size(), 20, 14, &random)) {
            std::string what = source.name + " cut to " + std::to_string(length);
            std::unique_ptr<Map> map(new Map);
            EXPECT_FALSE(map->create(writeBytes("cut_" + source.name, source.bytes.substr(0, length)).c_str(),
                                     nullptr))
                << what;
            EXPECT_EQ(map->retFinishPos(), 0) << what;
            EXPECT_EQ(map->checkColWithPoint(15, 585), nullptr) << what;  // the ground is gone too
        }
    }
}

TEST(LevelPictureDamage, FlippedBitsGiveALevelOrNone)
{
    std::mt19937 random(22);
    for (const PictureSource& source : levelPictures()) {
        for (int round = 0; round < 40; round++) {
            size_t to = round < 25 ? 80 : source.bytes.size();  // mostly the headers
            std::string what = source.name + " round " + std::to_string(round);
            std::unique_ptr<Map> map(new Map);
            map->create(writeBytes("flip_" + source.name, flipped(source.bytes, 0, to, &random)).c_str(),
                        nullptr);
            expectSaneLevel(map.get(), what);
        }
    }
}

// What a level holds, one line each: the finish line, every item, every
// column's tiles as shape and behaviour.
std::vector<std::string> levelContent(Map* map)
{
    std::vector<std::string> content = {"finish " + std::to_string(map->retFinishPos())};
    for (int slot = 0; slot < map->retPowerupCount(); slot++) {
        Powerup* item = map->retPowerup(slot);
        content.push_back("item " + std::to_string(item->retKind()) + " at "
                          + std::to_string(item->retX()) + "," + std::to_string(item->retY()));
    }
    for (int column = 0; column < Map::COLUMNS; column++) {
        std::string tiles = "column " + std::to_string(column) + ":";
        for (int row = 0; row < Map::ROWS; row++)
            tiles += " " + std::to_string(map->retTile(column, row)->retShape())
                     + std::to_string(map->retTile(column, row)->retBehavour());
        content.push_back(tiles);
    }
    return content;
}

// The first line where two levels differ; "" when they agree.
std::string firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    for (size_t i = 0; i < a.size() || i < b.size(); i++) {
        std::string x = i < a.size() ? a[i] : "(nothing)";
        std::string y = i < b.size() ? b[i] : "(nothing)";
        if (x != y)
            return x + " against " + y;
    }
    return "";
}

std::vector<std::string> levelFromFile(const std::string& path)
{
    std::unique_ptr<Map> map(new Map);
    map->create(path.c_str(), nullptr);
    return levelContent(map.get());
}

// The same file read by Allegro's own loader; nothing when it cannot.
std::vector<std::string> levelFromAllegro(const std::string& path)
{
    BITMAP* picture = load_bitmap(path.c_str(), nullptr);
    if (!picture)
        return {};
    std::unique_ptr<Map> map(new Map);
    map->create(picture, nullptr);
    destroy_bitmap(picture);
    return levelContent(map.get());
}

void putLittle(Bytes* bytes, size_t at, uint32_t value, int size)
{
    for (int i = 0; i < size; i++)
        (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
}

// A BMP header of 40-byte info: w by h, bpp, compression, palette entries.
Bytes bmpHeader(int w, int h, int bpp, int compression, int colours)
{
    Bytes header(54, '\0');
    header[0] = 'B';
    header[1] = 'M';
    putLittle(&header, 10, 54 + 4 * colours, 4);
    putLittle(&header, 14, 40, 4);
    putLittle(&header, 18, w, 4);
    putLittle(&header, 22, h, 4);
    putLittle(&header, 26, 1, 2);
    putLittle(&header, 28, bpp, 2);
    putLittle(&header, 30, compression, 4);
    putLittle(&header, 46, colours, 4);
    return header;
}

// The first level as an 8-bit BMP with a palette of its own colours only
// and gap bytes between the palette and the pixels.
Bytes map1AsPaletteBmp(size_t gap)
{
    BITMAP* level = loadLevelPicture(gamePath("map1.bmp").c_str(), Map::COLUMNS, Map::ROWS);
    std::vector<int> colours;
    Bytes pixels;
    for (int y = level->h - 1; y >= 0; y--) {
        for (int x = 0; x < level->w; x++) {
            int colour = getpixel(level, x, y);
            size_t index = std::find(colours.begin(), colours.end(), colour) - colours.begin();
            if (index == colours.size())
                colours.push_back(colour);
            pixels += static_cast<char>(index);
        }
    }
    Bytes file = bmpHeader(level->w, level->h, 8, 0, static_cast<int>(colours.size()));
    destroy_bitmap(level);
    for (int colour : colours)
        file += {char(getb32(colour)), char(getg32(colour)), char(getr32(colour)), '\0'};
    putLittle(&file, 10, static_cast<uint32_t>(file.size() + gap), 4);
    return file + Bytes(gap, '\x55') + pixels;
}

struct OffsetCase {
    const char* name;
    bool palette;  // the 8-bit copy, else the 24-bit level itself
    long offset;   // the pixel offset written; -1 keeps the file's own
    size_t gap;    // bytes between palette and pixels
};

const OffsetCase OFFSET_CASES[] = {
    {"24-bit, offset 0", false, 0, 0},
    {"24-bit, offset 14, the info header's start", false, 14, 0},
    {"24-bit, offset 53, its last byte", false, 53, 0},
    {"8-bit, offset 0", true, 0, 0},
    {"8-bit, offset 54, the palette's start", true, 54, 0},
    {"8-bit, offset 63, inside the palette", true, 63, 0},
    {"8-bit, a gap of 6 bytes after the palette", true, -1, 6},
};

TEST(LevelPictureDamage, APixelOffsetInsideTheHeaderOrPaletteReadsThePixelsAfterThePalette)
{
    const std::vector<std::string> whole = levelFromFile(gamePath("map1.bmp"));
    ASSERT_NE(whole[0], "finish 0") << "map1.bmp holds a finish line";
    for (const OffsetCase& c : OFFSET_CASES) {
        Bytes file = c.palette ? map1AsPaletteBmp(c.gap) : readBytes(gamePath("map1.bmp"));
        if (c.offset >= 0)
            putLittle(&file, 10, static_cast<uint32_t>(c.offset), 4);
        std::string path = writeBytes("offset.bmp", file);
        EXPECT_EQ(firstDifference(levelFromFile(path), whole), "") << c.name;
        if (!c.palette) {
            EXPECT_EQ(firstDifference(levelFromAllegro(path), whole), "") << c.name << ", Allegro";
        }
    }
}

// A 12 by 3 picture, palette black, white, blue, coded in runs that skip
// pixels every way the format has: the bottom row a run of blue; the middle
// one eleven white and a line end; the top one two white, a jump of three,
// three literal pixels (blue, white, blue) and the picture's end.
Bytes skippingRlePicture(int bpp)
{
    Bytes file = bmpHeader(12, 3, bpp, bpp == 8 ? 1 : 2, 3);
    file += Bytes("\0\0\0\0" "\xff\xff\xff\0" "\xff\0\0\0", 12);
    if (bpp == 8)
        file += Bytes("\x0c\x02" "\0\0" "\x0b\x01" "\0\0" "\x02\x01" "\0\x02\x03\0" "\0\x03\x02\x01\x02\0" "\0\x01", 22);
    else
        file += Bytes("\x0c\x22" "\0\0" "\x0b\x11" "\0\0" "\x02\x11" "\0\x02\x03\0" "\0\x03\x21\x20" "\0\x01", 20);
    putLittle(&file, 2, static_cast<uint32_t>(file.size()), 4);
    return file;
}

TEST(LevelPictureDamage, PixelsARunLengthPictureSkipsArePaletteEntryZero)
{
    for (int bpp : {8, 4}) {
        std::string what = "RLE" + std::to_string(bpp);
        std::string path = writeBytes("skips.bmp", skippingRlePicture(bpp));
        srand(7);
        std::vector<std::string> ours = levelFromFile(path);
        int nextOurs = rand();
        srand(7);
        std::vector<std::string> allegros = levelFromAllegro(path);
        int nextAllegros = rand();
        // Black is the finish line: the skipped column 11 sets it.
        EXPECT_EQ(ours[0], "finish 330") << what;
        EXPECT_EQ(firstDifference(ours, allegros), "") << what;
        EXPECT_EQ(nextOurs, nextAllegros) << what << ": the clouds after it change";
    }
}

void writeSparse(const std::string& path, uint64_t size, const std::vector<std::pair<uint64_t, Bytes>>& parts)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& part : parts) {
        out.seekp(static_cast<std::streamoff>(part.first));
        out.write(part.second.data(), static_cast<std::streamsize>(part.second.size()));
    }
    out.close();
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(size)), 0) << path;
}

// The first level in the top-left corner of a 2500 by 2300 picture; the
// rest is zeros, left as a hole in the file, so it costs no disk.
const int BIG_W = 2500, BIG_H = 2300;

// One row of the level as blue, green and red bytes, as BMP and TGA keep it.
Bytes bgrRow(BITMAP* level, int y)
{
    Bytes row;
    for (int x = 0; x < level->w; x++) {
        int c = getpixel(level, x, y);
        row += {char(getb32(c)), char(getg32(c)), char(getr32(c))};
    }
    return row;
}

void writeBigBmp(const std::string& path, BITMAP* level)
{
    const uint64_t stride = BIG_W * 3;
    Bytes header = bmpHeader(BIG_W, BIG_H, 24, 0, 0);
    putLittle(&header, 2, static_cast<uint32_t>(54 + stride * BIG_H), 4);
    std::vector<std::pair<uint64_t, Bytes>> parts = {{0, header}};
    for (int y = 0; y < level->h; y++)
        parts.push_back({54 + stride * (BIG_H - 1 - y), bgrRow(level, y)});
    writeSparse(path, 54 + stride * BIG_H, parts);
}

void writeBigTga(const std::string& path, BITMAP* level)
{
    const uint64_t stride = BIG_W * 3;
    Bytes header(18, '\0');
    header[2] = 2;
    putLittle(&header, 12, BIG_W, 2);
    putLittle(&header, 14, BIG_H, 2);
    header[16] = 24;
    std::vector<std::pair<uint64_t, Bytes>> parts = {{0, header}};
    for (int y = 0; y < level->h; y++)
        parts.push_back({18 + stride * (BIG_H - 1 - y), bgrRow(level, y)});
    writeSparse(path, 18 + stride * BIG_H, parts);
}

// Three planes of run-length coded lines, top row first; zero bytes past the
// level's rows are black pixels written as themselves.
void writeBigPcx(const std::string& path, BITMAP* level)
{
    Bytes header(128, '\0');
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    putLittle(&header, 8, BIG_W - 1, 2);
    putLittle(&header, 10, BIG_H - 1, 2);
    header[65] = 3;
    putLittle(&header, 66, BIG_W, 2);
    Bytes rows;
    for (int y = 0; y < level->h; y++) {
        for (int plane = 0; plane < 3; plane++) {
            for (int x = 0; x < BIG_W; x++) {
                int c = x < level->w ? getpixel(level, x, y) : 0;
                int value = plane == 0 ? getr32(c) : plane == 1 ? getg32(c) : getb32(c);
                if (value >= 0xc0)
                    rows += '\xc1';
                rows += static_cast<char>(value);
            }
        }
    }
    writeSparse(path, 128 + rows.size() + uint64_t(3 * BIG_W) * (BIG_H - level->h), {{0, header}, {128, rows}});
}

TEST(LevelPictureDamage, APictureOfAnySizeGivesTheLevelInItsCorner)
{
    const std::vector<std::string> whole = levelFromFile(gamePath("map1.bmp"));
    BITMAP* level = loadLevelPicture(gamePath("map1.bmp").c_str(), Map::COLUMNS, Map::ROWS);
    ASSERT_NE(level, nullptr);
    const struct {
        const char* file;
        void (*write)(const std::string&, BITMAP*);
    } formats[] = {{"big.bmp", writeBigBmp}, {"big.tga", writeBigTga}, {"big.pcx", writeBigPcx}};
    for (const auto& format : formats) {
        std::string path = fixturePath(format.file);
        format.write(path, level);
        struct stat status;
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_GT(status.st_size, 16 << 20) << format.file;
        EXPECT_EQ(firstDifference(levelFromFile(path), whole), "") << format.file;
        std::remove(path.c_str());
    }
    destroy_bitmap(level);
}

// ---- the item list ----

// A level with one of each item, in list order from the left.
BITMAP* oneOfEachItem()
{
    BITMAP* bmp = create_bitmap_ex(32, 20, 5);
    clear_to_color(bmp, makecol32(255, 255, 255));
    const int colours[5][3] = {{0, 255, 0}, {255, 0, 0}, {0, 255, 255}, {255, 0, 255}, {255, 255, 0}};
    for (int i = 0; i < 5; i++)
        putpixel(bmp, 3 + 2 * i, 2, makecol32(colours[i][0], colours[i][1], colours[i][2]));
    return bmp;
}

int itemsWithFrames(Map* map)
{
    int count = 0;
    for (int slot = 0; slot < map->retPowerupCount(); slot++)
        count += map->retPowerup(slot)->retAnim().retLoaded() ? 1 : 0;
    return count;
}

// How many of the list's names a cut copy still holds whole: the count must
// be there, and each name up to its last character.
int wholeNamesIn(const Bytes& list, size_t length)
{
    size_t countEnd = list.find('\n');
    if (length < countEnd || list.substr(0, countEnd) != "5")
        return 0;
    int names = 0;
    for (size_t at = countEnd + 1; at < list.size(); at = list.find('\n', at) + 1) {
        size_t end = list.find('\n', at);
        if (end == at || end == std::string::npos || end > length)
            break;
        names++;
    }
    return names;
}

class ItemListDamage : public InGameDirectory {};

TEST_F(ItemListDamage, ACutListLoadsTheNamesItStillHolds)
{
    Bytes list = readBytes("anims.txt");
    ASSERT_EQ(list.substr(0, 2), "5\n");
    BITMAP* level = oneOfEachItem();
    for (size_t length = 0; length <= list.size(); length++) {
        std::unique_ptr<Map> map(new Map);
        ASSERT_TRUE(map->create(level, writeBytes("anims.txt", list.substr(0, length)).c_str()));
        int expected = length == list.size() ? 5 : wholeNamesIn(list, length);
        EXPECT_EQ(itemsWithFrames(map.get()), expected) << "cut to " << length;
        EXPECT_EQ(map->retPowerupCount(), list.size() > 0 && length > 0 ? 5 : 0) << "cut to " << length;
    }
    destroy_bitmap(level);
}

TEST_F(ItemListDamage, FlippedBitsLoadAtMostTheFiveItems)
{
    Bytes list = readBytes("anims.txt");
    BITMAP* level = oneOfEachItem();
    std::mt19937 random(31);
    for (int round = 0; round < 80; round++) {
        std::unique_ptr<Map> map(new Map);
        ASSERT_TRUE(map->create(level, writeBytes("anims.txt", flipped(list, 0, list.size(), &random)).c_str()));
        EXPECT_LE(itemsWithFrames(map.get()), 5);
        EXPECT_LE(map->retPowerupCount(), 5);
        BITMAP* target = create_bitmap_ex(32, 100, 100);
        map->move();
        map->draw(target, 0, 0);
        destroy_bitmap(target);
    }
    destroy_bitmap(level);
}

// Every cell an item, on a picture a row taller than a level: 99 items live
// with their frames, and the 7901 after them, each put in the last slot in
// turn, load none.
TEST_F(ItemListDamage, ALevelOfNothingButItemsLoadsFramesFor99)
{
    BITMAP* level = create_bitmap_ex(32, Map::COLUMNS, Map::ROWS + 1);
    clear_to_color(level, makecol32(0, 255, 0));
    std::unique_ptr<Map> map(new Map);
    ASSERT_TRUE(map->create(level, "anims.txt"));
    destroy_bitmap(level);
    EXPECT_EQ(map->retPowerupCount(), 99);
    EXPECT_EQ(itemsWithFrames(map.get()), 99);
    Powerup* last = map->retPowerup(Map::SLOTS - 1);
    EXPECT_EQ(last->retX(), Map::CELL * 399 - Map::CELL);
    EXPECT_EQ(last->retY(), Map::CELL * 19 - Map::CELL);
    EXPECT_FALSE(last->retAnim().retLoaded());
}

// ---- animation descriptions and frame datafiles ----

const char* const ANIMATIONS[] = {"pirate", "lep", "speed_up", "speed_down", "jump_up", "jump_down", "decoy"};

// A refused animation is not loaded, draws nothing and has no size.
void expectRefused(CAnim* anim, const std::string& what)
{
    EXPECT_FALSE(anim->retLoaded()) << what;
    EXPECT_EQ(anim->ret_first_w(), 0) << what;
    EXPECT_EQ(anim->ret_first_h(), 0) << what;
    EXPECT_EQ(anim->return_current_frame(), nullptr) << what;
    BITMAP* target = create_bitmap_ex(32, 8, 8);
    clear_to_color(target, 7);
    anim->draw(target, 0, 0);
    anim->draw_h_flipped(target, 0, 0);
    EXPECT_EQ(getpixel(target, 4, 4), 7) << what;
    destroy_bitmap(target);
}

// A loaded animation plays inside its frames.
void expectPlayable(CAnim* anim, const std::string& what)
{
    ASSERT_GE(anim->retFrameCount(), 1) << what;
    BITMAP* target = create_bitmap_ex(32, 200, 200);
    for (int step = 0; step < 40; step++) {
        anim->move();
        anim->draw(target, 0, 0);
        anim->draw_h_flipped(target, 0, 0);
        ASSERT_NE(anim->return_current_frame(), nullptr) << what;
        EXPECT_GT(anim->ret_first_w(), 0) << what;
    }
    destroy_bitmap(target);
}

class AnimationDamage : public InGameDirectory {};

TEST_F(AnimationDamage, ACutDescriptionIsRefusedUnlessOnlyItsLineEndIsGone)
{
    for (const char* name : ANIMATIONS) {
        Bytes text = readBytes(std::string("animations/") + name + ".anm");
        size_t content = text.find_last_not_of("\r\n") + 1;
        for (size_t length = 0; length <= text.size(); length++) {
            std::string what = std::string(name) + ".anm cut to " + std::to_string(length);
            CAnim anim;
            anim.create(writeBytes("cut.anm", text.substr(0, length)).c_str());
            if (length >= content) {
                EXPECT_TRUE(anim.retLoaded()) << what;
                expectPlayable(&anim, what);
            } else {
                expectRefused(&anim, what);
            }
            anim.destroy();
        }
    }
}

TEST_F(AnimationDamage, AFlippedDescriptionIsRefusedOrPlaysInsideItsFrames)
{
    std::mt19937 random(41);
    for (const char* name : ANIMATIONS) {
        Bytes text = readBytes(std::string("animations/") + name + ".anm");
        for (int round = 0; round < 24; round++) {
            std::string what = std::string(name) + ".anm round " + std::to_string(round);
            CAnim anim;
            anim.create(writeBytes("flip.anm", flipped(text, 0, text.size(), &random)).c_str());
            if (anim.retLoaded())
                expectPlayable(&anim, what);
            else
                expectRefused(&anim, what);
            anim.destroy();
        }
    }
}

// The real description, pointed at a damaged copy of its frames.
void loadWithFrames(CAnim* anim, const char* name, const Bytes& frames)
{
    Bytes text = readBytes(std::string("animations/") + name + ".anm");
    std::string original = std::string("animations/") + name + ".dat";
    text.replace(text.find(original), original.size(), writeBytes("frames.dat", frames));
    anim->create(writeBytes("frames.anm", text).c_str());
}

// An item's description pointed at eight frames of 2000 by 2000: far past
// what one animation may take, refused before anything is loaded.
TEST_F(AnimationDamage, HugeFramesAreRefused)
{
    std::string frames = makeBlankFrames("huge", std::vector<std::pair<int, int>>(8, {2000, 2000}));
    ASSERT_FALSE(frames.empty());
    Bytes text = readBytes("animations/speed_up.anm");
    std::string original = "animations/speed_up.dat";
    text.replace(text.find(original), original.size(), frames);
    CAnim anim;
    anim.create(writeBytes("huge.anm", text).c_str());
    expectRefused(&anim, "eight frames of 2000 by 2000");
    anim.destroy();
    std::remove(frames.c_str());
}

TEST_F(AnimationDamage, CutFramesAreRefused)
{
    std::mt19937 random(42);
    for (const char* name : ANIMATIONS) {
        Bytes frames = readBytes(std::string("animations/") + name + ".dat");
        for (size_t length : cutLengths(frames.size(), 16, 12, &random)) {
            CAnim anim;
            loadWithFrames(&anim, name, frames.substr(0, length));
            expectRefused(&anim, std::string(name) + ".dat cut to " + std::to_string(length));
            anim.destroy();
        }
    }
}

TEST_F(AnimationDamage, FlippedFramesAreRefusedOrPlay)
{
    std::mt19937 random(43);
    for (const char* name : ANIMATIONS) {
        Bytes frames = readBytes(std::string("animations/") + name + ".dat");
        std::vector<ObjectSpan> spans = objectSpans(frames);
        for (int round = 0; round < 30; round++) {
            // Mostly in a frame's headers, sometimes anywhere.
            const ObjectSpan& span = spans[random() % spans.size()];
            Bytes damaged = round % 5 == 4 ? flipped(frames, 0, frames.size(), &random)
                                           : flipped(frames, span.start, span.payload + 6, &random);
            std::string what = std::string(name) + ".dat round " + std::to_string(round);
            CAnim anim;
            loadWithFrames(&anim, name, damaged);
            if (anim.retLoaded())
                expectPlayable(&anim, what);
            else
                expectRefused(&anim, what);
            anim.destroy();
        }
    }
}

// A run-length sprite after the frames is not a frame and harms nothing.
TEST_F(AnimationDamage, FramesFollowedByARunLengthSpriteStillPlay)
{
    for (const char* name : {"pirate", "decoy"}) {
        Bytes frames = readBytes(std::string("animations/") + name + ".dat");
        CAnim anim;
        loadWithFrames(&anim, name, withObjectAdded(frames, rleSpriteObject()));
        EXPECT_TRUE(anim.retLoaded()) << name;
        expectPlayable(&anim, name);
        anim.destroy();
    }
}

// Frames kept inside another datafile, named the way load_datafile takes it:
// "outer.dat#FRAMES".
TEST_F(AnimationDamage, FramesNamedInsideAnotherDatafilePlay)
{
    Bytes frames = readBytes("animations/decoy.dat");
    ASSERT_EQ(frames.substr(0, 8), "slh.ALL.");
    Bytes inner = frames.substr(8);
    Bytes outer = Bytes("slh.ALL.") + bigEndianBytes(1) + "propNAME" + bigEndianBytes(6) + "FRAMES" + "FILE"
                  + bigEndianBytes(inner.size()) + bigEndianBytes(inner.size()) + inner;
    std::string path = writeBytes("outer.dat", outer);
    Bytes text = readBytes("animations/decoy.anm");
    text.replace(text.find("animations/decoy.dat"), std::string("animations/decoy.dat").size(), path + "#FRAMES");
    CAnim anim;
    anim.create(writeBytes("named.anm", text).c_str());
    EXPECT_TRUE(anim.retLoaded());
    expectPlayable(&anim, "decoy inside outer.dat");
    anim.destroy();
}

// ---- special files in place of the game's files ----

// Runs work in a child process, so that a loader that never returns is seen
// rather than waited for: the child's verdict, or -1 when it did not end
// within a minute (the work itself takes milliseconds) or crashed.
int verdictInChild(const std::function<bool()>& work)
{
    pid_t child = fork();
    if (child == 0)
        _exit(work() ? 0 : 1);
    for (int tenth = 0; tenth < 600; tenth++) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(100000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
}

// A FIFO with no writer (opening it for reading waits for one) and links to
// devices that never run dry.
struct SpecialFile {
    const char* name;
    const char* target;  // the link's target; null for a FIFO
};

std::ostream& operator<<(std::ostream& out, const SpecialFile& c)
{
    return out << c.name;
}

const SpecialFile SPECIAL_FILES[] = {
    {"FIFO", nullptr},
    {"link to dev zero", "/dev/zero"},
    {"link to dev urandom", "/dev/urandom"},
};

std::string makeSpecial(const SpecialFile& kind, const std::string& name)
{
    std::string path = fixturePath(name);
    unlink(path.c_str());
    int made = kind.target ? symlink(kind.target, path.c_str()) : mkfifo(path.c_str(), 0600);
    EXPECT_EQ(made, 0) << path;
    return path;
}

class SpecialFiles : public InGameDirectory, public testing::WithParamInterface<SpecialFile> {};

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

TEST_P(SpecialFiles, AnAnimationOrItsFramesAreNotLoaded)
{
    std::string anm = makeSpecial(GetParam(), "special.anm");
    std::string frames = makeSpecial(GetParam(), "special_frames.dat");
    std::string naming = makeAnim("names_special.anm", 1, 0, frames, 0, 0);
    EXPECT_EQ(verdictInChild([&] {
                  CAnim first, second;
                  first.create(anm.c_str());
                  second.create(naming.c_str());
                  return !first.retLoaded() && !second.retLoaded();
              }),
              0);
}

TEST_P(SpecialFiles, AMapPictureIsNotLoaded)
{
    std::string picture = makeSpecial(GetParam(), "special_map.bmp");
    EXPECT_EQ(verdictInChild([&] {
                  std::unique_ptr<Map> map(new Map);
                  return !map->create(picture.c_str(), "anims.txt") && map->retFinishPos() == 0;
              }),
              0);
}

// A list that is no file places no items; a name in the list that is no
// file places its item without a picture.
TEST_P(SpecialFiles, AnItemListOrANameInItLoadsNothing)
{
    std::string list = makeSpecial(GetParam(), "special_anims.txt");
    std::string anm = makeSpecial(GetParam(), "special_item.anm");
    std::string naming = makeList("names_special.txt", "5", {anm, anm, anm, anm, anm});
    EXPECT_EQ(verdictInChild([&] {
                  BITMAP* level = oneOfEachItem();
                  std::unique_ptr<Map> map(new Map);
                  bool ok = map->create(level, list.c_str()) && map->retPowerupCount() == 0;
                  ok = ok && map->create(level, naming.c_str()) && map->retPowerupCount() == 5
                       && itemsWithFrames(map.get()) == 0;
                  destroy_bitmap(level);
                  return ok;
              }),
              0);
}

// Text files far larger than any description or item list are not read: a
// valid file padded with blanks past 64 KiB loads nothing.
class TextFileLimits : public InGameDirectory {};

TEST_F(TextFileLimits, OversizedFilesAreNotRead)
{
    const Bytes padding(64 * 1024, ' ');
    CAnim anim;
    anim.create(writeBytes("padded.anm", padding + readBytes("animations/decoy.anm")).c_str());
    EXPECT_FALSE(anim.retLoaded());
    BITMAP* level = oneOfEachItem();
    std::unique_ptr<Map> map(new Map);
    ASSERT_TRUE(map->create(level, writeBytes("padded.txt", padding + readBytes("anims.txt")).c_str()));
    EXPECT_EQ(map->retPowerupCount(), 0);
    destroy_bitmap(level);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialFiles, testing::ValuesIn(SPECIAL_FILES), CaseName());

} // namespace
