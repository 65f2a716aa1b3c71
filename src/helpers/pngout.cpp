#include "helpers/pngout.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <png.h>
#include <vector>

namespace {

// One row as R, G, B bytes, whatever the bitmap's depth; a 32-bit memory
// bitmap (the game's frames) read straight from its line.
void packRow(BITMAP* bmp, int y, std::vector<png_byte>& row)
{
    int depth = bitmap_color_depth(bmp);
    if (depth == 32 && is_memory_bitmap(bmp)) {
        const uint32_t* line = reinterpret_cast<const uint32_t*>(bmp->line[y]);
        for (int x = 0; x < bmp->w; x++) {
            row[3 * x] = getr32(line[x]);
            row[3 * x + 1] = getg32(line[x]);
            row[3 * x + 2] = getb32(line[x]);
        }
        return;
    }
    for (int x = 0; x < bmp->w; x++) {
        int pixel = getpixel(bmp, x, y);
        row[3 * x] = getr_depth(depth, pixel);
        row[3 * x + 1] = getg_depth(depth, pixel);
        row[3 * x + 2] = getb_depth(depth, pixel);
    }
}

// libpng reports errors by longjmp; everything it needs to undo lives in the caller.
bool writeRows(BITMAP* bmp, FILE* file)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(3 * bmp->w);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, bmp->w, bmp->h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The game writes these while it plays: speed before the last byte.
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < bmp->h; y++) {
        packRow(bmp, y, row);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool savePng(BITMAP* bmp, const char* path)
{
    if (!bmp || bmp->w < 1 || bmp->h < 1)
        return false;
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    bool ok = writeRows(bmp, file);
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        std::remove(path);
    return ok;
}

PngWrite savePngNew(BITMAP* bmp, const char* path)
{
    if (!bmp || bmp->w < 1 || bmp->h < 1)
        return PNG_FAILED;
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? PNG_TAKEN : PNG_FAILED;
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(path);
        return PNG_FAILED;
    }
    bool ok = writeRows(bmp, file);
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        unlink(path);
    return ok ? PNG_WRITTEN : PNG_FAILED;
}
