// Level pictures read by the game's own reader: the built levels in every
// format Allegro writes, cut short and with bits flipped, pixel offsets and
// run-length skips Allegro reads its own way, pictures of any size, and
// special files in a picture's place; and LBM pictures, interleaved (ILBM)
// and chunky (PBM), with rows coded in ByteRun1 or stored: small pictures
// written here byte by byte read exactly as Allegro's own load_bitmap reads
// them, pixel by pixel, with the palette's 8-bit colours kept whole; damaged
// ones are refused.
#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "files/LevelPicture.h"
#include "world/Map.h"
#include "case_name.h"
#include "damaged_files.h"
#include "scratch_directory.h"

namespace {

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

TEST(LevelPictureDamageTest, EveryLevelAndFormatIsReadWhole)
{
    ASSERT_EQ(levelPictures().size(), 6u);
    for (const PictureSource& source : levelPictures()) {
        std::unique_ptr<Map> map(new Map);
        EXPECT_TRUE(map->create(writeBytes("whole_" + source.name, source.bytes).c_str(), nullptr))
            << source.name;
        EXPECT_GT(map->retFinishPos(), 0) << source.name;
    }
}

TEST(LevelPictureDamageTest, ACutPictureIsTheEmptyLevel)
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

TEST(LevelPictureDamageTest, FlippedBitsGiveALevelOrNone)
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

TEST(LevelPictureDamageTest, APixelOffsetInsideTheHeaderOrPaletteReadsThePixelsAfterThePalette)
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

TEST(LevelPictureDamageTest, PixelsARunLengthPictureSkipsArePaletteEntryZero)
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

TEST(LevelPictureDamageTest, APictureOfAnySizeGivesTheLevelInItsCorner)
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

using LevelPictureSpecialFilesTest = SpecialFiles;

TEST_P(LevelPictureSpecialFilesTest, AMapPictureIsNotLoaded)
{
    std::string picture = makeSpecial(GetParam(), "special_map.bmp");
    EXPECT_EQ(verdictInChild([&] {
                  std::unique_ptr<Map> map(new Map);
                  return !map->create(picture.c_str(), "anims.txt") && map->retFinishPos() == 0;
              }),
              0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LevelPictureSpecialFilesTest, specialFileKinds(), CaseName());

} // namespace

// ---- LBM pictures ----

namespace {

struct Rgb {
    int r, g, b;
};

// The level's colours, all of them exact at Allegro's 6-bit palette but the
// crumbling cloud's blue of 150, which only this game's reader keeps.
const std::vector<Rgb> LEVEL_PALETTE = {{255, 255, 255}, {0, 0, 255}, {0, 0, 0},   {0, 255, 0},
                                        {255, 0, 0},     {0, 255, 255}, {255, 0, 255}, {255, 255, 0},
                                        {0, 0, 150}};

Bytes big16(int v)
{
    return {char(v >> 8), char(v)};
}

Bytes big32(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

Bytes chunk(const char* name, const Bytes& data)
{
    return Bytes(name, 4) + big32(static_cast<uint32_t>(data.size())) + data + (data.size() % 2 ? Bytes(1, '\0') : "");
}

// ByteRun1: runs of three or more alike, literals of up to 128 between.
Bytes byteRun(const Bytes& row)
{
    Bytes out;
    size_t i = 0;
    while (i < row.size()) {
        size_t run = 1;
        while (i + run < row.size() && row[i + run] == row[i] && run < 128)
            run++;
        if (run >= 3) {
            out += char(257 - run);
            out += row[i];
            i += run;
            continue;
        }
        size_t start = i;
        while (i < row.size() && i - start < 128) {
            if (i + 2 < row.size() && row[i] == row[i + 1] && row[i] == row[i + 2])
                break;
            i++;
        }
        out += char(i - start - 1);
        out += row.substr(start, i - start);
    }
    return out;
}

// A picture of w by h palette indices as an LBM file.
Bytes lbmFile(bool chunky, bool packed, int planes, int w, int h, const std::vector<int>& pixels,
              const std::vector<Rgb>& palette)
{
    Bytes header = big16(w) + big16(h) + big16(0) + big16(0) + char(planes) + '\0' + char(packed ? 1 : 0) + '\0'
                   + big16(0) + '\1' + '\1' + big16(w) + big16(h);
    // A full palette of 2^planes colours, as writers keep it: Allegro's
    // reader skips no pad byte after an odd one.
    Bytes colours;
    for (int i = 0; i < 1 << planes; i++) {
        Rgb c = i < int(palette.size()) ? palette[i] : Rgb{10, 20, 30};
        colours += {char(c.r), char(c.g), char(c.b)};
    }
    Bytes body;
    int rowBytes = chunky ? w : (w + 7) / 8;
    rowBytes += rowBytes % 2;
    for (int y = 0; y < h; y++) {
        for (int plane = 0; plane < (chunky ? 1 : planes); plane++) {
            Bytes row(rowBytes, '\0');
            for (int x = 0; x < w; x++) {
                int index = pixels[y * w + x];
                if (chunky)
                    row[x] = char(index);
                else if (index >> plane & 1)
                    row[x / 8] = char(row[x / 8] | 0x80 >> (x % 8));
            }
            body += packed ? byteRun(row) : row;
        }
    }
    Bytes form = Bytes(chunky ? "PBM " : "ILBM") + chunk("BMHD", header) + chunk("CMAP", colours)
                 + chunk("BODY", body);
    return "FORM" + big32(static_cast<uint32_t>(form.size())) + form;
}

// A w by 3 picture: every level colour, a run of clouds and a finish line.
std::vector<int> samplePixels(int w = 13)
{
    std::vector<int> pixels(w * 3, 0);
    for (int x = 0; x < w; x++)
        pixels[2 * w + x] = 1;
    for (int i = 0; i < 9; i++)
        pixels[w + i] = i;
    pixels[w - 1] = 2;
    return pixels;
}

std::string writeFile(const ScratchDirectory& dir, const std::string& name, const Bytes& bytes)
{
    std::string path = dir.file(name);
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

// Interleaved pictures 13 wide end a row inside a byte; chunky ones are 14
// wide, since Allegro's reader copies a PBM row's pad byte into the picture
// and writes past an odd-width one.
struct LbmCase {
    const char* name;
    bool chunky, packed;
    int planes;
    int w;
};

std::ostream& operator<<(std::ostream& out, const LbmCase& c)
{
    return out << c.name;
}

const LbmCase LBM_CASES[] = {
    {"ILBM of 4 planes, stored", false, false, 4, 13},
    {"ILBM of 4 planes, ByteRun1", false, true, 4, 13},
    {"ILBM of 8 planes, ByteRun1", false, true, 8, 13},
    {"PBM, stored", true, false, 8, 14},
    {"PBM, ByteRun1", true, true, 8, 14},
};

class LevelPictureLbmTest : public testing::TestWithParam<LbmCase> {};

TEST_P(LevelPictureLbmTest, ReadsAsAllegroReadsItWithTheExactPalette)
{
    const LbmCase& c = GetParam();
    ScratchDirectory dir("lbm");
    std::vector<int> pixels = samplePixels(c.w);
    std::string path = writeFile(dir, "level.lbm", lbmFile(c.chunky, c.packed, c.planes, c.w, 3, pixels,
                                                            LEVEL_PALETTE));
    BITMAP* ours = loadLevelPicture(path.c_str(), 400, 20);
    ASSERT_NE(ours, nullptr) << levelPictureRefusal();
    BITMAP* allegros = load_bitmap(path.c_str(), nullptr);
    ASSERT_NE(allegros, nullptr);
    ASSERT_EQ(ours->w, allegros->w);
    ASSERT_EQ(ours->h, allegros->h);
    for (int y = 0; y < ours->h; y++) {
        for (int x = 0; x < ours->w; x++) {
            int a = getpixel(ours, x, y), b = getpixel(allegros, x, y);
            const Rgb& want = LEVEL_PALETTE[pixels[y * c.w + x]];
            EXPECT_EQ(getr32(a), want.r) << x << "," << y;
            EXPECT_EQ(getg32(a), want.g) << x << "," << y;
            EXPECT_EQ(getb32(a), want.b) << x << "," << y;
            if (want.b != 150) {
                EXPECT_EQ(getr32(a), getr32(b)) << "Allegro's at " << x << "," << y;
                EXPECT_EQ(getg32(a), getg32(b)) << "Allegro's at " << x << "," << y;
                EXPECT_EQ(getb32(a), getb32(b)) << "Allegro's at " << x << "," << y;
            }
        }
    }
    destroy_bitmap(ours);
    destroy_bitmap(allegros);
    EXPECT_STREQ(levelPictureProblem(path.c_str(), 400, 20), "") << "the black pixel is a finish line";
}

INSTANTIATE_TEST_SUITE_P(Lbm, LevelPictureLbmTest, testing::ValuesIn(LBM_CASES), CaseName());

// Every cut of a picture is refused or read whole up to where it ends, and
// runs that claim more than a row never write past it.
TEST(LevelPictureLbmDamageTest, CutsAndOverlongRunsAreRefusedOrReadWithinTheirRows)
{
    ScratchDirectory dir("lbm");
    Bytes whole = lbmFile(false, true, 4, 13, 3, samplePixels(), LEVEL_PALETTE);
    for (size_t length = 0; length < whole.size(); length++) {
        std::string path = writeFile(dir, "cut.lbm", whole.substr(0, length));
        BITMAP* picture = loadLevelPicture(path.c_str(), 400, 20);
        EXPECT_EQ(picture, nullptr) << "cut to " << length << " bytes";
        if (picture)
            destroy_bitmap(picture);
    }
    Bytes overlong = lbmFile(true, true, 8, 13, 3, samplePixels(), LEVEL_PALETTE);
    size_t body = overlong.find("BODY") + 8;
    overlong[body] = char(257 - 128);  // a run of 128 where the row holds 14
    std::string path = writeFile(dir, "overlong.lbm", overlong);
    BITMAP* picture = loadLevelPicture(path.c_str(), 400, 20);
    if (picture)
        destroy_bitmap(picture);
}

} // namespace

// A level picture: 400 by 20 cells with a finish line (a black pixel).
TEST(LevelPictureGameLevelsTest, AreFullSizeWithAFinishLine)
{
    for (int n = 1; n <= 4; n++) {
        std::string path = gamePath("map" + std::to_string(n) + ".bmp");
        BITMAP* level = load_bitmap(path.c_str(), nullptr);
        ASSERT_NE(level, nullptr) << "cannot load " << path;
        EXPECT_EQ(level->w, 400) << path;
        EXPECT_EQ(level->h, 20) << path;
        bool finish = false;
        for (int x = 0; x < level->w && !finish; x++)
            for (int y = 0; y < level->h && !finish; y++) {
                int c = getpixel(level, x, y);
                finish = getr(c) == 0 && getg(c) == 0 && getb(c) == 0;
            }
        EXPECT_TRUE(finish) << path << " has no finish line";
        destroy_bitmap(level);
    }
}
