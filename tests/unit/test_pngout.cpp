// The developer tools' PNG output, read back with libpng: size, 8-bit RGB,
// and every pixel's colour, from 32-bit and palette bitmaps.
#include <allegro.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "scratch_directory.h"
#include "helpers/pngout.h"

namespace {

struct Png {
    int w = 0, h = 0, depth = 0, type = -1;
    std::vector<std::vector<png_byte>> rows;
};

bool readPng(const std::string& path, Png* out)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so a failure in any read below ends
    // here, where both structs are freed and the file is closed before the caller gets false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    out->w = png_get_image_width(png, info);
    out->h = png_get_image_height(png, info);
    out->depth = png_get_bit_depth(png, info);
    out->type = png_get_color_type(png, info);
    // The row size in bytes is known only once png_read_info has parsed the header. All rows must
    // have their full size before the loop below, since libpng writes straight into them.
    out->rows.assign(out->h, std::vector<png_byte>(png_get_rowbytes(png, info)));
    for (auto& row : out->rows)
        png_read_row(png, row.data(), nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

void expectRgb(const Png& png, int x, int y, int r, int g, int b)
{
    // Three bytes a pixel, so this holds only for 8-bit RGB rows: x = 1 starts at byte 3 and reads
    // bytes 3 to 5.
    const png_byte* p = &png.rows[y][3 * x];
    EXPECT_EQ(p[0], r) << x << "," << y;
    EXPECT_EQ(p[1], g) << x << "," << y;
    EXPECT_EQ(p[2], b) << x << "," << y;
}

TEST(PngoutTest, WritesTrueColourPixelsExactly)
{
    BITMAP* bmp = create_bitmap_ex(32, 5, 3);
    // Red follows the column, green the row and blue both, so swapped channels or flipped rows
    // would show. All values fit a byte: at (4, 2) they are 200, 200 and 13.
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++)
            putpixel(bmp, x, y, makecol32(50 * x, 100 * y, 7 + x + y));
    std::string path = fixturePath("true colour.png");
    ASSERT_TRUE(savePng(bmp, path.c_str()));
    destroy_bitmap(bmp);
    Png png;
    ASSERT_TRUE(readPng(path, &png));
    std::remove(path.c_str());
    EXPECT_EQ(png.w, 5);
    EXPECT_EQ(png.h, 3);
    EXPECT_EQ(png.depth, 8);
    EXPECT_EQ(png.type, PNG_COLOR_TYPE_RGB);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++)
            expectRgb(png, x, y, 50 * x, 100 * y, 7 + x + y);
}

TEST(PngoutTest, WritesPaletteBitmapsThroughTheCurrentPalette)
{
    PALETTE mine = {};
    // Allegro palette components run from 0 to 63, and the PNG should hold them stretched to 0 to
    // 255: 63 becomes 255 and 21 becomes 85.
    mine[3] = {63, 0, 21, 0};
    select_palette(mine);
    BITMAP* bmp = create_bitmap_ex(8, 2, 2);
    clear_to_color(bmp, 3);
    std::string path = fixturePath("palette.png");
    // The result is kept and asserted only after the palette and bitmap are released, because a
    // failed ASSERT returns from the test at once.
    bool saved = savePng(bmp, path.c_str());
    unselect_palette();
    destroy_bitmap(bmp);
    ASSERT_TRUE(saved);
    Png png;
    ASSERT_TRUE(readPng(path, &png));
    std::remove(path.c_str());
    expectRgb(png, 1, 1, 255, 0, 85);
}

TEST(PngoutTest, FailsWithoutLeavingAFileWhereItCannotWrite)
{
    BITMAP* bmp = create_bitmap_ex(32, 2, 2);
    EXPECT_FALSE(savePng(bmp, "/nonexistent-directory/out.png"));
    // A null bitmap must be refused without a file being left behind at a path that could be
    // written, which the access call then checks.
    EXPECT_FALSE(savePng(nullptr, fixturePath("none.png").c_str()));
    EXPECT_NE(access(fixturePath("none.png").c_str(), F_OK), 0);
    destroy_bitmap(bmp);
}

} // namespace
