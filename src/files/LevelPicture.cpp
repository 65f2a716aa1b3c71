#include "files/LevelPicture.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <iterator>
#include <string>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <vector>

#include "files/LevelCode.h"
#include "helpers/RegularFile.h"

namespace {

char refusal[120] = "";

void refuse(const char* why)
{
    snprintf(refusal, sizeof refusal, "%s", why);
}

struct Colour {
    unsigned char r, g, b;
};

const Colour SKY = {255, 255, 255};

// The file's bytes, mapped rather than read: a picture may be far larger
// than the few rows and columns a level uses, and only the pages touched are
// read. Every read outside them answers 0 and callers check `has` before
// trusting a block.
struct Bytes {
    const unsigned char* data = nullptr;
    uint64_t size = 0;

    Bytes() = default;
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;
    ~Bytes()
    {
        if (data)
            munmap(const_cast<unsigned char*>(data), size);
    }
    bool has(uint64_t offset, uint64_t count) const
    {
        return offset <= size && count <= size - offset;
    }
    unsigned u8(uint64_t offset) const { return has(offset, 1) ? data[offset] : 0; }
    unsigned u16(uint64_t offset) const { return u8(offset) | u8(offset + 1) << 8; }
    uint32_t u32(uint64_t offset) const
    {
        return u16(offset) | static_cast<uint32_t>(u16(offset + 2)) << 16;
    }
    int32_t s32(uint64_t offset) const { return static_cast<int32_t>(u32(offset)); }
};

// Why a file gives no bytes: a FIFO or a device is never opened for reading.
void refuseUnopenable(const char* path)
{
    struct stat status;
    if (stat(path, &status) != 0)
        refuse("it does not exist");
    else if (S_ISDIR(status.st_mode))
        refuse("it is a directory");
    else if (!S_ISREG(status.st_mode))
        refuse("it is not a regular file");
    else
        refuse("it cannot be opened");
}

// The file is mapped, not read, so a picture of any size its format allows is
// taken; only the rows and columns the level uses are ever touched.
bool readFile(const char* path, Bytes* bytes)
{
    FILE* file = openRegularFile(path, "rb", LONG_MAX);
    if (!file) {
        refuseUnopenable(path);
        return false;
    }
    struct stat status;
    bool ok = fstat(fileno(file), &status) == 0 && status.st_size > 0;
    if (!ok)
        refuse("it is empty");
    if (ok) {
        void* mapped = mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE,
                            fileno(file), 0);
        ok = mapped != MAP_FAILED;
        if (ok) {
            bytes->data = static_cast<const unsigned char*>(mapped);
            bytes->size = static_cast<uint64_t>(status.st_size);
        } else {
            refuse("it cannot be read");
        }
    }
    fclose(file);
    return ok;
}

// The kept top-left part of the picture. Pixels outside it are dropped, so
// decoders may write wherever the file says.
class Canvas
{
public:
    Canvas(int64_t w, int64_t h, int maxW, int maxH)
        : bmp(create_bitmap_ex(32, static_cast<int>(w < maxW ? w : maxW),
                               static_cast<int>(h < maxH ? h : maxH)))
    {
        if (bmp)
            fill(SKY);
    }
    ~Canvas()
    {
        if (bmp)
            destroy_bitmap(bmp);
    }
    bool ok() const { return bmp != nullptr; }
    void fill(Colour c) { clear_to_color(bmp, makecol32(c.r, c.g, c.b)); }
    int64_t w() const { return bmp->w; }
    int64_t h() const { return bmp->h; }
    bool holdsRow(int64_t y) const { return y >= 0 && y < bmp->h; }
    // Straight into the memory bitmap's line, as _putpixel32 writes it,
    // without its two calls through the bitmap's tables for every pixel.
    void put(int64_t x, int64_t y, Colour c)
    {
        if (x >= 0 && y >= 0 && x < bmp->w && y < bmp->h)
            reinterpret_cast<uint32_t*>(bmp->line[y])[x] = makecol32(c.r, c.g, c.b);
    }
    BITMAP* take()
    {
        BITMAP* kept = bmp;
        bmp = nullptr;
        return kept;
    }

private:
    BITMAP* bmp;
};

bool sensibleSize(int64_t w, int64_t h)
{
    return w > 0 && h > 0 && w <= 0x7fffffff && h <= 0x7fffffff;
}

// One colour component under a bit mask, scaled to 0..255.
unsigned char maskedComponent(uint32_t pixel, uint32_t mask)
{
    if (mask == 0)
        return 0;
    int shift = __builtin_ctz(mask);
    uint64_t top = mask >> shift;
    uint64_t value = (pixel & mask) >> shift;
    // Eight bits, the usual mask, are the component as it is.
    if (top == 255)
        return static_cast<unsigned char>(value);
    return static_cast<unsigned char>((value * 255 + top / 2) / top);
}

unsigned char fiveBits(unsigned value)
{
    return static_cast<unsigned char>(((value & 31) * 255 + 15) / 31);
}

// ---- BMP ----

struct BmpHeader {
    uint64_t pixels;       // offset of the pixel data
    int64_t w, h;          // h > 0: bottom row first
    unsigned bpp;
    uint32_t compression;  // 0 plain, 1 RLE8, 2 RLE4, 3 bit fields
    uint32_t masks[3];
    Colour palette[256];
};

uint32_t paletteEntries(unsigned bpp, uint32_t used)
{
    if (bpp > 8)
        return 0;
    uint32_t count = 1u << bpp;
    return used > 0 && used < count ? used : count;
}

bool readBmpPalette(const Bytes& f, uint64_t at, unsigned entrySize, uint32_t used, BmpHeader* bmp)
{
    memset(bmp->palette, 0, sizeof bmp->palette);
    uint32_t count = paletteEntries(bmp->bpp, used);
    if (!f.has(at, static_cast<uint64_t>(count) * entrySize))
        return false;
    for (uint32_t i = 0; i < count; i++) {
        uint64_t entry = at + static_cast<uint64_t>(i) * entrySize;
        bmp->palette[i] = {static_cast<unsigned char>(f.u8(entry + 2)),
                           static_cast<unsigned char>(f.u8(entry + 1)),
                           static_cast<unsigned char>(f.u8(entry))};
    }
    return true;
}

bool readBmpHeader(const Bytes& f, BmpHeader* bmp)
{
    if (!f.has(0, 26) || f.u8(0) != 'B' || f.u8(1) != 'M')
        return false;
    bmp->pixels = f.u32(10);
    uint32_t infoSize = f.u32(14);
    uint32_t used = 0;
    unsigned entrySize = 4;
    if (infoSize == 12) {  // OS/2: 16-bit sizes, three-byte palette entries
        bmp->w = f.u16(18);
        bmp->h = f.u16(20);
        bmp->bpp = f.u16(24);
        bmp->compression = 0;
        entrySize = 3;
    } else if (infoSize >= 40 && infoSize <= 124 && f.has(14, infoSize)) {
        bmp->w = f.s32(18);
        bmp->h = f.s32(22);
        bmp->bpp = f.u16(28);
        bmp->compression = f.u32(30);
        used = f.u32(46);
    } else {
        return false;
    }
    bool plain = bmp->compression == 0
                 && (bmp->bpp == 1 || bmp->bpp == 4 || bmp->bpp == 8 || bmp->bpp == 16
                     || bmp->bpp == 24 || bmp->bpp == 32);
    bool rle = (bmp->compression == 1 && bmp->bpp == 8) || (bmp->compression == 2 && bmp->bpp == 4);
    bool fields = bmp->compression == 3 && (bmp->bpp == 16 || bmp->bpp == 32) && f.has(54, 12);
    int64_t rows = bmp->h < 0 ? -bmp->h : bmp->h;
    if (!(plain || rle || fields) || !sensibleSize(bmp->w, rows) || (rle && bmp->h < 0))
        return false;

    if (fields) {
        for (int i = 0; i < 3; i++)
            bmp->masks[i] = f.u32(54 + 4 * i);
    } else if (bmp->bpp == 16) {
        bmp->masks[0] = 0x7c00;
        bmp->masks[1] = 0x03e0;
        bmp->masks[2] = 0x001f;
    } else {
        bmp->masks[0] = 0xff0000;
        bmp->masks[1] = 0x00ff00;
        bmp->masks[2] = 0x0000ff;
    }
    uint64_t palette = 14 + static_cast<uint64_t>(infoSize) + (fields && infoSize == 40 ? 12 : 0);
    if (!readBmpPalette(f, palette, entrySize, used, bmp))
        return false;
    // An offset into the header or palette would read them as pixels; the
    // pixels then start after the palette, where Allegro's reader takes them.
    // An offset past it leaves a gap some writers make, and is kept.
    uint64_t paletteEnd = palette + static_cast<uint64_t>(paletteEntries(bmp->bpp, used)) * entrySize;
    if (bmp->pixels < paletteEnd)
        bmp->pixels = paletteEnd;
    return true;
}

Colour bmpPixel(const Bytes& f, const BmpHeader& bmp, uint64_t row, int64_t x)
{
    uint64_t bit = static_cast<uint64_t>(x) * bmp.bpp;
    uint64_t at = row + bit / 8;
    if (bmp.bpp <= 8) {
        unsigned shift = 8 - bmp.bpp - static_cast<unsigned>(bit % 8);
        unsigned index = (f.u8(at) >> shift) & ((1u << bmp.bpp) - 1);
        return bmp.palette[index];
    }
    uint32_t pixel = bmp.bpp == 16 ? f.u16(at)
                   : bmp.bpp == 24 ? f.u16(at) | f.u8(at + 2) << 16
                                   : f.u32(at);
    return {maskedComponent(pixel, bmp.masks[0]), maskedComponent(pixel, bmp.masks[1]),
            maskedComponent(pixel, bmp.masks[2])};
}

bool decodeBmpPlain(const Bytes& f, const BmpHeader& bmp, Canvas* canvas)
{
    int64_t rows = bmp.h < 0 ? -bmp.h : bmp.h;
    uint64_t stride = ((static_cast<uint64_t>(bmp.w) * bmp.bpp + 31) / 32) * 4;
    // A file shorter than its declared rows is truncated: refused whole.
    if (!f.has(bmp.pixels, stride * static_cast<uint64_t>(rows)))
        return false;
    for (int64_t y = 0; y < canvas->h(); y++) {
        int64_t stored = bmp.h < 0 ? y : rows - 1 - y;
        uint64_t row = bmp.pixels + stride * static_cast<uint64_t>(stored);
        for (int64_t x = 0; x < canvas->w(); x++)
            canvas->put(x, y, bmpPixel(f, bmp, row, x));
    }
    return true;
}

// A run of count pixels from x on the given stored row; only the part that
// lands on the canvas is visited, so long runs cost nothing.
void putBmpRun(const BmpHeader& bmp, Canvas* canvas, int64_t x, int64_t stored, int64_t count,
               unsigned value)
{
    int64_t y = bmp.h - 1 - stored;
    if (!canvas->holdsRow(y))
        return;
    int64_t end = x + count < canvas->w() ? x + count : canvas->w();
    for (int64_t i = x < 0 ? 0 : x; i < end; i++) {
        unsigned index = bmp.bpp == 8 ? value : ((i - x) % 2 == 0 ? value >> 4 : value & 15);
        canvas->put(i, y, bmp.palette[index & 255]);
    }
}

bool decodeBmpRle(const Bytes& f, const BmpHeader& bmp, Canvas* canvas)
{
    uint64_t at = bmp.pixels;
    int64_t x = 0;
    int64_t stored = 0;
    while (stored < bmp.h) {
        if (!f.has(at, 2))
            return false;
        unsigned count = f.u8(at);
        unsigned code = f.u8(at + 1);
        at += 2;
        if (count > 0) {
            putBmpRun(bmp, canvas, x, stored, count, code);
            x += count;
        } else if (code == 0) {
            x = 0;
            stored++;
        } else if (code == 1) {
            return true;
        } else if (code == 2) {
            if (!f.has(at, 2))
                return false;
            x += f.u8(at);
            stored += f.u8(at + 1);
            at += 2;
        } else {
            uint64_t bytes = bmp.bpp == 8 ? code : (code + 1) / 2;
            if (!f.has(at, bytes))
                return false;
            for (unsigned i = 0; i < code; i++) {
                unsigned byte = f.u8(at + (bmp.bpp == 8 ? i : i / 2));
                unsigned index = bmp.bpp == 8 ? byte : (i % 2 == 0 ? byte >> 4 : byte & 15);
                putBmpRun(bmp, canvas, x + i, stored, 1, bmp.bpp == 8 ? index : index << 4);
            }
            x += code;
            at += (bytes + 1) / 2 * 2;
        }
    }
    return true;
}

BITMAP* readBmp(const Bytes& f, int maxW, int maxH)
{
    BmpHeader bmp;
    if (!readBmpHeader(f, &bmp))
        return nullptr;
    Canvas canvas(bmp.w, bmp.h < 0 ? -bmp.h : bmp.h, maxW, maxH);
    if (!canvas.ok())
        return nullptr;
    bool rle = bmp.compression == 1 || bmp.compression == 2;
    // Pixels a run-length picture skips (line ends, jumps, an early end) are
    // palette entry 0, as every other reader of the format takes them.
    if (rle)
        canvas.fill(bmp.palette[0]);
    bool ok = rle ? decodeBmpRle(f, bmp, &canvas) : decodeBmpPlain(f, bmp, &canvas);
    return ok ? canvas.take() : nullptr;
}

// ---- PCX ----

// 8-bit pictures of one plane (palette at the end) or of three or four planes
// (red, green, blue and an unused alpha), run-length coded, top row first.
BITMAP* readPcx(const Bytes& f, int maxW, int maxH)
{
    if (!f.has(0, 128) || f.u8(0) != 10 || f.u8(2) != 1 || f.u8(3) != 8)
        return nullptr;
    int64_t w = static_cast<int64_t>(f.u16(8)) - f.u16(4) + 1;
    int64_t h = static_cast<int64_t>(f.u16(10)) - f.u16(6) + 1;
    unsigned planes = f.u8(65);
    unsigned lineBytes = f.u16(66);
    if (!sensibleSize(w, h) || lineBytes < w || (planes != 1 && planes != 3 && planes != 4))
        return nullptr;
    Colour palette[256];
    if (planes == 1) {
        uint64_t at = f.size - 769;
        if (f.size < 128 + 769 || f.u8(at) != 12)
            return nullptr;
        for (int i = 0; i < 256; i++)
            palette[i] = {static_cast<unsigned char>(f.u8(at + 1 + 3 * i)),
                          static_cast<unsigned char>(f.u8(at + 2 + 3 * i)),
                          static_cast<unsigned char>(f.u8(at + 3 + 3 * i))};
    }
    Canvas canvas(w, h, maxW, maxH);
    if (!canvas.ok())
        return nullptr;
    std::vector<unsigned char> line(static_cast<size_t>(lineBytes) * planes);
    uint64_t at = 128;
    unsigned runLeft = 0;
    unsigned runValue = 0;
    // Rows below the canvas are not needed: decoding stops there.
    for (int64_t y = 0; y < canvas.h(); y++) {
        for (unsigned char& byte : line) {
            while (runLeft == 0) {
                if (!f.has(at, 1))
                    return nullptr;
                unsigned code = f.u8(at++);
                runLeft = 1;
                runValue = code;
                if ((code & 0xc0) == 0xc0) {
                    if (!f.has(at, 1))
                        return nullptr;
                    runLeft = code & 0x3f;
                    runValue = f.u8(at++);
                }
            }
            byte = static_cast<unsigned char>(runValue);
            runLeft--;
        }
        for (int64_t x = 0; x < canvas.w(); x++) {
            if (planes == 1)
                canvas.put(x, y, palette[line[x]]);
            else
                canvas.put(x, y, {line[x], line[lineBytes + x], line[2 * lineBytes + x]});
        }
    }
    return canvas.take();
}

// ---- TGA ----

struct TgaHeader {
    unsigned type;  // 1 mapped, 2 true colour, 3 grey; +8 run-length coded
    int64_t w, h;
    unsigned bpp;
    bool topFirst;
    unsigned mapFirst, mapLength, mapBits;
    uint64_t map;     // offset of the colour map
    uint64_t pixels;  // offset of the pixel data
};

Colour tgaColour(const Bytes& f, uint64_t at, unsigned bits)
{
    if (bits == 8) {
        unsigned char grey = static_cast<unsigned char>(f.u8(at));
        return {grey, grey, grey};
    }
    if (bits == 15 || bits == 16) {
        unsigned v = f.u16(at);
        return {fiveBits(v >> 10), fiveBits(v >> 5), fiveBits(v)};
    }
    return {static_cast<unsigned char>(f.u8(at + 2)), static_cast<unsigned char>(f.u8(at + 1)),
            static_cast<unsigned char>(f.u8(at))};
}

Colour tgaPixel(const Bytes& f, const TgaHeader& tga, uint64_t at)
{
    if ((tga.type & 7) != 1)
        return tgaColour(f, at, tga.bpp);
    unsigned index = f.u8(at);
    if (index < tga.mapFirst || index - tga.mapFirst >= tga.mapLength)
        return SKY;
    return tgaColour(f, tga.map + (index - tga.mapFirst) * ((tga.mapBits + 7) / 8), tga.mapBits);
}

bool readTgaHeader(const Bytes& f, TgaHeader* tga)
{
    if (!f.has(0, 18))
        return false;
    tga->type = f.u8(2);
    tga->mapFirst = f.u16(3);
    tga->mapLength = f.u16(5);
    tga->mapBits = f.u8(7);
    tga->w = f.u16(12);
    tga->h = f.u16(14);
    tga->bpp = f.u8(16);
    tga->topFirst = (f.u8(17) & 0x20) != 0;
    tga->map = 18 + static_cast<uint64_t>(f.u8(0));
    uint64_t mapBytes = f.u8(1) ? static_cast<uint64_t>(tga->mapLength) * ((tga->mapBits + 7) / 8) : 0;
    tga->pixels = tga->map + mapBytes;
    unsigned base = tga->type & 7;
    bool mapped = base == 1 && f.u8(1) == 1 && tga->bpp == 8
                  && (tga->mapBits == 15 || tga->mapBits == 16 || tga->mapBits == 24
                      || tga->mapBits == 32);
    bool truecolour = base == 2
                      && (tga->bpp == 15 || tga->bpp == 16 || tga->bpp == 24 || tga->bpp == 32);
    bool grey = base == 3 && tga->bpp == 8;
    return (tga->type & ~8u) == base && (mapped || truecolour || grey) && sensibleSize(tga->w, tga->h)
           && f.has(tga->map, mapBytes);
}

// Whether any of count pixels from the done-th lands on the canvas; a
// damaged picture can repeat one pixel over millions of unseen rows.
bool packetOnCanvas(const TgaHeader& tga, const Canvas& canvas, uint64_t done, unsigned count)
{
    int64_t firstRow = static_cast<int64_t>(done / tga.w);
    int64_t lastRow = static_cast<int64_t>((done + count - 1) / tga.w);
    int64_t keptFrom = tga.topFirst ? 0 : tga.h - canvas.h();
    int64_t keptTo = tga.topFirst ? canvas.h() - 1 : tga.h - 1;
    return lastRow >= keptFrom && firstRow <= keptTo;
}

// Uncoded pixels sit where their row and column say: only the kept ones are read.
void decodeTgaPlain(const Bytes& f, const TgaHeader& tga, Canvas* canvas)
{
    unsigned size = (tga.bpp + 7) / 8;
    for (int64_t y = 0; y < canvas->h(); y++) {
        int64_t stored = tga.topFirst ? y : tga.h - 1 - y;
        uint64_t row = tga.pixels + static_cast<uint64_t>(stored) * tga.w * size;
        for (int64_t x = 0; x < canvas->w(); x++)
            canvas->put(x, y, tgaPixel(f, tga, row + static_cast<uint64_t>(x) * size));
    }
}

BITMAP* readTga(const Bytes& f, int maxW, int maxH)
{
    TgaHeader tga;
    if (!readTgaHeader(f, &tga))
        return nullptr;
    Canvas canvas(tga.w, tga.h, maxW, maxH);
    if (!canvas.ok())
        return nullptr;
    unsigned size = (tga.bpp + 7) / 8;
    uint64_t total = static_cast<uint64_t>(tga.w) * tga.h;
    uint64_t at = tga.pixels;
    if (!(tga.type & 8)) {
        if (!f.has(at, total * size))
            return nullptr;
        decodeTgaPlain(f, tga, &canvas);
        return canvas.take();
    }
    for (uint64_t done = 0; done < total;) {
        if (!f.has(at, 1))
            return nullptr;
        unsigned packet = f.u8(at++);
        unsigned count = (packet & 0x7f) + 1;
        bool repeat = packet & 0x80;
        if (!f.has(at, static_cast<uint64_t>(repeat ? 1 : count) * size))
            return nullptr;
        if (!packetOnCanvas(tga, canvas, done, count)) {
            done += count;
            at += static_cast<uint64_t>(repeat ? 1 : count) * size;
            continue;
        }
        for (unsigned i = 0; i < count && done < total; i++, done++) {
            int64_t x = static_cast<int64_t>(done % tga.w);
            int64_t stored = static_cast<int64_t>(done / tga.w);
            int64_t y = tga.topFirst ? stored : tga.h - 1 - stored;
            canvas.put(x, y, tgaPixel(f, tga, at + (repeat ? 0 : i * size)));
        }
        at += static_cast<uint64_t>(repeat ? 1 : count) * size;
    }
    return canvas.take();
}

// ---- LBM ----

// IFF chunks: a four-letter name, a big-endian length, the data, and a pad
// byte after an odd length.
uint32_t bigEndian32(const Bytes& f, uint64_t at)
{
    return static_cast<uint32_t>(f.u8(at)) << 24 | f.u8(at + 1) << 16 | f.u8(at + 2) << 8 | f.u8(at + 3);
}

bool chunkIs(const Bytes& f, uint64_t at, const char* name)
{
    return f.has(at, 4) && memcmp(f.data + at, name, 4) == 0;
}

struct LbmHeader {
    int64_t w, h;
    unsigned planes;      // bits a pixel of an interleaved picture
    bool masked;          // an interleaved picture's rows carry a mask plane
    bool packed;          // rows coded in ByteRun1
    bool chunky;          // PBM: a byte a pixel
    Colour palette[256];  // entries the file leaves out are black
    uint64_t body;        // where the pixels start
};

// The header first, as Allegro wants it, then the palette and the pixels in
// any order among other chunks.
bool readLbmHeader(const Bytes& f, LbmHeader* lbm)
{
    if (!chunkIs(f, 0, "FORM") || !(chunkIs(f, 8, "ILBM") || chunkIs(f, 8, "PBM ")) || !chunkIs(f, 12, "BMHD")
        || bigEndian32(f, 16) != 20 || !f.has(20, 20))
        return false;
    lbm->chunky = chunkIs(f, 8, "PBM ");
    lbm->w = f.u8(20) << 8 | f.u8(21);
    lbm->h = f.u8(22) << 8 | f.u8(23);
    lbm->planes = f.u8(28);
    lbm->masked = f.u8(29) == 1;
    unsigned compression = f.u8(30);
    lbm->packed = compression == 1;
    if (!sensibleSize(lbm->w, lbm->h) || compression > 1 || (!lbm->chunky && (lbm->planes < 1 || lbm->planes > 8)))
        return false;
    memset(lbm->palette, 0, sizeof lbm->palette);
    bool palette = false, body = false;
    for (uint64_t at = 40; !(palette && body) && f.has(at, 8);) {
        uint64_t length = bigEndian32(f, at + 4);
        uint64_t data = at + 8;
        if (chunkIs(f, at, "CMAP")) {
            uint64_t entries = length / 3 < 256 ? length / 3 : 256;
            if (!f.has(data, entries * 3))
                return false;
            for (uint64_t i = 0; i < entries; i++)
                lbm->palette[i] = {static_cast<unsigned char>(f.u8(data + 3 * i)),
                                   static_cast<unsigned char>(f.u8(data + 3 * i + 1)),
                                   static_cast<unsigned char>(f.u8(data + 3 * i + 2))};
            palette = true;
        } else if (chunkIs(f, at, "BODY")) {
            lbm->body = data;
            body = true;
        }
        at = data + length + (length & 1);
    }
    return palette && body;
}

// One row of a plane or of chunky pixels, bytes long, from at on; a run
// past the row's end is cut there.
bool readLbmRow(const Bytes& f, bool packed, uint64_t* at, std::vector<unsigned char>* row)
{
    size_t bytes = row->size();
    if (!packed) {
        if (!f.has(*at, bytes))
            return false;
        memcpy(row->data(), f.data + *at, bytes);
        *at += bytes;
        return true;
    }
    for (size_t i = 0; i < bytes;) {
        if (!f.has(*at, 1))
            return false;
        unsigned code = f.u8((*at)++);
        if (code < 128) {
            size_t count = code + 1;
            if (!f.has(*at, count))
                return false;
            for (size_t k = 0; k < count; k++, i++)
                if (i < bytes)
                    (*row)[i] = static_cast<unsigned char>(f.u8(*at + k));
            *at += count;
        } else if (code > 128) {
            if (!f.has(*at, 1))
                return false;
            unsigned char value = static_cast<unsigned char>(f.u8((*at)++));
            for (size_t k = 0; k < 257 - code; k++, i++)
                if (i < bytes)
                    (*row)[i] = value;
        }
    }
    return true;
}

// Interleaved (ILBM: each row a plane at a time, a pixel a bit of each) or
// chunky (PBM: a byte a pixel) rows, top row first, each an even number of
// bytes. Rows below the canvas are not needed: decoding stops there.
BITMAP* readLbm(const Bytes& f, int maxW, int maxH)
{
    LbmHeader lbm;
    if (!readLbmHeader(f, &lbm))
        return nullptr;
    Canvas canvas(lbm.w, lbm.h, maxW, maxH);
    if (!canvas.ok())
        return nullptr;
    uint64_t rowBytes = lbm.chunky ? static_cast<uint64_t>(lbm.w) : (static_cast<uint64_t>(lbm.w) + 7) / 8;
    rowBytes += rowBytes & 1;
    std::vector<unsigned char> row(rowBytes);
    std::vector<unsigned char> indices(static_cast<size_t>(canvas.w()));
    unsigned planes = lbm.chunky ? 1 : lbm.planes + (lbm.masked ? 1 : 0);
    uint64_t at = lbm.body;
    for (int64_t y = 0; y < canvas.h(); y++) {
        std::fill(indices.begin(), indices.end(), 0);
        for (unsigned plane = 0; plane < planes; plane++) {
            if (!readLbmRow(f, lbm.packed, &at, &row))
                return nullptr;
            for (int64_t x = 0; x < canvas.w(); x++) {
                if (lbm.chunky)
                    indices[x] = row[x];
                else if (plane < lbm.planes && (row[x / 8] >> (7 - x % 8) & 1))
                    indices[x] |= static_cast<unsigned char>(1u << plane);
            }
        }
        for (int64_t x = 0; x < canvas.w(); x++)
            canvas.put(x, y, lbm.palette[indices[x]]);
    }
    return canvas.take();
}

bool hasExtension(const char* path, const char* extension)
{
    const char* dot = strrchr(path, '.');
    return dot && strcasecmp(dot + 1, extension) == 0;
}

struct Format {
    const char* extension;
    BITMAP* (*read)(const Bytes&, int, int);
    const char* unreadable;
};

const Format FORMATS[] = {
    {"bmp", readBmp, "it is not a BMP picture the game can read"},
    {"pcx", readPcx, "it is not a PCX picture the game can read"},
    {"tga", readTga, "it is not a TGA picture the game can read"},
    {"lbm", readLbm, "it is not an LBM picture the game can read"},
};

const Format* formatOf(const char* path)
{
    for (const Format& format : FORMATS)
        if (hasExtension(path, format.extension))
            return &format;
    return nullptr;
}

void refuseExtension()
{
    std::string why = "its name does not end in";
    for (const Format& format : FORMATS)
        why += std::string(&format == FORMATS ? " ." : &format == std::end(FORMATS) - 1 ? " or ." : ", .")
               + format.extension;
    refuse(why.c_str());
}

bool hasFinishLine(BITMAP* picture)
{
    for (int y = 0; y < picture->h; y++) {
        for (int x = 0; x < picture->w; x++) {
            int c = getpixel(picture, x, y);
            const LevelCode* code = levelCodeOfColour(getr32(c), getg32(c), getb32(c));
            if (code && code->role == CELL_FINISH)
                return true;
        }
    }
    return false;
}

} // namespace

BITMAP* loadLevelPicture(const char* path, int maxW, int maxH)
{
    refuse("");
    if (!path || maxW < 1 || maxH < 1) {
        refuse("it cannot be opened");
        return nullptr;
    }
    const Format* format = formatOf(path);
    Bytes bytes;
    if (!readFile(path, &bytes))
        return nullptr;
    if (!format) {
        refuseExtension();
        return nullptr;
    }
    BITMAP* picture = format->read(bytes, maxW, maxH);
    if (!picture)
        refuse(format->unreadable);
    return picture;
}

const char* levelPictureRefusal()
{
    return refusal;
}

BITMAP* loadPlayableLevelPicture(const char* path, int columns, int rows)
{
    BITMAP* picture = loadLevelPicture(path, columns, rows);
    if (!picture || hasFinishLine(picture))
        return picture;
    destroy_bitmap(picture);
    snprintf(refusal, sizeof refusal,
             "it has no finish line (no black pixel in its first %d columns and %d rows)", columns,
             rows);
    return nullptr;
}

const char* levelPictureProblem(const char* path, int columns, int rows)
{
    BITMAP* picture = loadPlayableLevelPicture(path, columns, rows);
    if (!picture)
        return refusal;
    destroy_bitmap(picture);
    return "";
}
