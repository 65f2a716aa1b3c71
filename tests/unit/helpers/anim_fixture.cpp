/*
 * Writes bitmaps into uncompressed datafiles in the scratch directory, then the small text files
 * that refer to them by path. There are two ways to a datafile: makeFrameData sends real pixels
 * through Allegro's packfile calls, while makeBlankFrames lays down the same headers with stdio
 * and skips over the pixels. The path either returns can be the data argument of makeAnim, whose
 * own result can go into makeList. Both datafile makers answer an empty string on failure, which
 * makeMarkedSprite checks before it writes a description.
 */
#include "anim_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

BITMAP* makeFrame(int w, int h, int colour)
{
    BITMAP* bmp = create_bitmap_ex(32, w, h);
    clear_to_color(bmp, colour);
    vline(bmp, 0, 0, h - 1, makecol32(255, 0, 255));
    return bmp;
}

namespace {

// An object's type and its chunk's sizes, stored and unpacked alike.
void putObjectHeader(PACKFILE* file, int type, long size)
{
    pack_mputl(type, file);
    pack_mputl(size, file);
    pack_mputl(size, file);
}

// A 32-bit bitmap as datafiles keep it: its depth and size, then 24-bit
// pixels, red first.
void putBitmap(PACKFILE* file, BITMAP* frame)
{
    // Depth, width and height take two bytes each, so a 20 by 10 frame has a size of 6 + 600 =
    // 606.
    putObjectHeader(file, DAT_BITMAP, 6 + 3L * frame->w * frame->h);
    pack_mputw(32, file);
    pack_mputw(frame->w, file);
    pack_mputw(frame->h, file);
    for (int y = 0; y < frame->h; y++) {
        for (int x = 0; x < frame->w; x++) {
            int colour = getpixel(frame, x, y);
            pack_putc(getr32(colour), file);
            pack_putc(getg32(colour), file);
            pack_putc(getb32(colour), file);
        }
    }
}

} // namespace

std::string makeFrameData(const std::string& name, const std::vector<BITMAP*>& frames,
                          const std::string& extraFile)
{
    std::string extra;
    if (!extraFile.empty()) {
        std::ifstream in(fixturePath(extraFile), std::ios::binary);
        extra.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string data = fixturePath(name + ".dat");
    // In this mode Allegro writes the leading "slh." itself, so the datafile's own magic is the
    // first thing to put.
    PACKFILE* file = pack_fopen(data.c_str(), F_WRITE_NOPACK);
    if (!file)
        return "";
    pack_mputl(DAT_MAGIC, file);
    pack_mputl(static_cast<long>(frames.size()) + (extraFile.empty() ? 0 : 1), file);
    for (BITMAP* frame : frames)
        putBitmap(file, frame);
    // The test is on the name, as in the count above, not on the bytes: an extra file that cannot
    // be opened still gives an object, of length 0.
    if (!extraFile.empty()) {
        putObjectHeader(file, DAT_DATA, static_cast<long>(extra.size()));
        pack_fwrite(extra.data(), static_cast<long>(extra.size()), file);
    }
    // The error flag is read first because pack_fclose frees the file; closing can fail too, while
    // flushing the buffer, so both results count.
    bool written = !pack_ferror(file);
    return pack_fclose(file) == 0 && written ? data : "";
}

std::string makeFramesOfWidths(const std::string& name, const std::vector<int>& widths)
{
    std::vector<BITMAP*> frames;
    // Frame i gets green 10 * i, so frame 3 is (200, 30, 40); index 25 is the last whose green
    // fits in a byte.
    for (size_t i = 0; i < widths.size(); i++)
        frames.push_back(makeFrame(widths[i], 10, makecol32(200, static_cast<int>(10 * i), 40)));
    std::string data = makeFrameData(name, frames);
    for (BITMAP* frame : frames)
        destroy_bitmap(frame);
    return data;
}

namespace {

std::string bigEndian(unsigned long value, int bytes)
{
    std::string text;
    for (int i = bytes - 1; i >= 0; i--)
        text += static_cast<char>(value >> (8 * i));
    return text;
}

} // namespace

std::string makeBlankFrames(const std::string& name, const std::vector<std::pair<int, int>>& sizes)
{
    std::string path = fixturePath(name + ".dat");
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return "";
    std::string header = "slh.ALL." + bigEndian(sizes.size(), 4);
    fwrite(header.data(), 1, header.size(), file);
    for (const auto& size : sizes) {
        // 3L makes the whole product a long, so huge frames are not multiplied as int.
        long pixels = 3L * size.first * size.second;  // stored at 24 bits
        std::string object = "BMP " + bigEndian(6 + pixels, 4) + bigEndian(6 + pixels, 4)
                             + bigEndian(32, 2) + bigEndian(size.first, 2) + bigEndian(size.second, 2);
        fwrite(object.data(), 1, object.size(), file);
        // Only the position moves; the next header lands beyond the gap, which reads back as
        // zeros, that is, black.
        fseek(file, pixels, SEEK_CUR);
    }
    long end = ftell(file);
    fclose(file);
    // A seek alone does not lengthen a file, so the last frame's pixels would be missing without
    // this; it follows fclose, which flushes the headers.
    return truncate(path.c_str(), end) == 0 ? path : "";
}

std::string makeAnim(const std::string& name, int count, int speed, const std::string& data,
                     int first, int last)
{
    std::string path = fixturePath(name);
    writeText(path, std::to_string(count) + " " + std::to_string(speed) + "\n" + data + "\n"
                        + std::to_string(first) + " " + std::to_string(last) + "\n");
    return path;
}

std::string makeList(const std::string& name, const std::string& count,
                     const std::vector<std::string>& anims)
{
    // The count is text and is not compared with anims, so a list may announce more or fewer names
    // than it holds.
    std::string text = count + "\n";
    for (const std::string& anim : anims)
        text += anim + "\n";
    std::string path = fixturePath(name);
    writeText(path, text);
    return path;
}

std::string makeMarkedSprite(const std::string& name, int colour)
{
    BITMAP* frame = makeFrame(20, 10, colour);
    std::string frames = makeFrameData(name, {frame});
    destroy_bitmap(frame);
    return frames.empty() ? "" : makeAnim(name + ".anm", 1, 0, frames, 0, 0);
}
