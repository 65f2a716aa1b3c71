// LBM level pictures, interleaved (ILBM) and chunky (PBM), with rows coded
// in ByteRun1 or stored: small pictures written here byte by byte read
// exactly as Allegro's own load_bitmap reads them, pixel by pixel, with the
// palette's 8-bit colours kept whole; damaged ones are refused.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files/LevelPicture.h"
#include "case_name.h"
#include "scratch_directory.h"

namespace {

using Bytes = std::string;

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

class LbmPicture : public testing::TestWithParam<LbmCase> {};

TEST_P(LbmPicture, ReadsAsAllegroReadsItWithTheExactPalette)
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

INSTANTIATE_TEST_SUITE_P(Lbm, LbmPicture, testing::ValuesIn(LBM_CASES), CaseName());

// Every cut of a picture is refused or read whole up to where it ends, and
// runs that claim more than a row never write past it.
TEST(LbmDamage, CutsAndOverlongRunsAreRefusedOrReadWithinTheirRows)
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
