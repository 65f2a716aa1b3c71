#include "standards.h"

#include <allegro.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

void toLog(const char* msg)
{
    // Opened once per run and never flushed or closed: the C runtime writes it
    // out when the process ends.
    static FILE* logFile = nullptr;
    static bool opened = false;
    if (!opened) {
        opened = true;
        logFile = std::fopen("log.txt", "wt");
    }
    if (logFile)
        std::fprintf(logFile, "%s\n", msg);
}

float abval(float value)
{
    return value < 0 ? -value : value;
}

float get_dist(float x1, float y1, float x2, float y2)
{
    float dx = x1 - x2;
    float dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}

// Limits far above anything the game's files hold, so that a damaged count or
// size is refused before anything is allocated for it.
static const long maxObjects = 10000;
static const long maxPropertySize = 1 << 16;
static const long maxPictureSide = 1 << 14;
static const long maxChunkSize = 1L << 26;
static const long maxSampleLength = 1L << 28;
static const long maxFontRanges = 256;
static const long maxGlyphsInRange = 1 << 16;
static const int maxNesting = 4;
static const int midiTracks = 32;

static bool objectsSound(PACKFILE* file, int depth);

// Depths and markers are stored as 16-bit signed words.
static int signedWord(PACKFILE* file)
{
    return static_cast<short>(pack_mgetw(file));
}

// Reads and drops count bytes; false when the chunk ends first.
static bool skipBytes(PACKFILE* chunk, long count)
{
    char buffer[4096];
    while (count > 0) {
        long want = count < long(sizeof buffer) ? count : long(sizeof buffer);
        if (pack_fread(buffer, want, chunk) != want)
            return false;
        count -= want;
    }
    return !pack_ferror(chunk);
}

// The depths Allegro's bitmap reader handles; a negative one carries alpha.
static bool knownDepth(int bits)
{
    return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32 || bits == -32;
}

// Datafiles keep 32-bit pictures as 24-bit ones unless they carry alpha.
static long storedBytesPerPixel(int bits)
{
    if (bits == -32)
        return 4;
    return bits == 32 ? 3 : (bits + 7) / 8;
}

// Width and height, then every pixel they announce.
static bool pictureSound(PACKFILE* chunk, int bits)
{
    long w = pack_mgetw(chunk);
    long h = pack_mgetw(chunk);
    if (w < 0 || h < 0 || w > maxPictureSide || h > maxPictureSide)
        return false;
    return skipBytes(chunk, w * h * storedBytesPerPixel(bits));
}

static bool sampleSound(PACKFILE* chunk)
{
    int bits = signedWord(chunk);  // negative for stereo
    int channels = bits < 0 ? 2 : 1;
    bits = std::abs(bits);
    pack_mgetw(chunk);  // frequency
    long length = pack_mgetl(chunk);
    if ((bits != 8 && bits != 16) || length < 0 || length > maxSampleLength)
        return false;
    return skipBytes(chunk, length * channels * (bits / 8));
}

// Ranges of glyphs: one-bit rows, or small bitmaps of the range's depth. The
// glyph table is sized from the range's bounds before any glyph is read.
static bool fontSound(PACKFILE* chunk)
{
    if (signedWord(chunk) != 0)  // the old fixed and proportional layouts
        return false;
    long ranges = pack_mgetw(chunk);
    if (ranges < 1 || ranges > maxFontRanges)
        return false;
    for (long r = 0; r < ranges; r++) {
        int depth = pack_getc(chunk);
        long begin = pack_mgetl(chunk);
        long end = pack_mgetl(chunk);
        if (pack_feof(chunk) || begin < 0 || end < begin || end - begin >= maxGlyphsInRange)
            return false;
        bool mono = depth == 1 || depth == 255;
        if (depth == 0)
            depth = 8;
        if (!mono && (depth == 255 || !knownDepth(depth)))
            return false;
        for (long glyph = begin; glyph <= end; glyph++) {
            if (!mono && !pictureSound(chunk, depth))
                return false;
            if (mono) {
                long w = pack_mgetw(chunk);
                long h = pack_mgetw(chunk);
                if (w < 0 || h < 0 || !skipBytes(chunk, (w + 7) / 8 * h))
                    return false;
            }
        }
    }
    return true;
}

static bool midiSound(PACKFILE* chunk)
{
    pack_mgetw(chunk);  // divisions
    for (int track = 0; track < midiTracks; track++) {
        long length = pack_mgetl(chunk);  // negative only when the chunk ends here
        if (length < 0 || length > maxChunkSize || !skipBytes(chunk, length))
            return false;
    }
    return true;
}

// Bitmaps, samples, fonts and tunes declare their sizes up front and are
// walked through; anything else is read by Allegro as a block of the chunk's
// declared size, which must be there. Sprites are refused: their readers
// trust run lengths to stay inside the sprite.
static bool payloadSound(PACKFILE* chunk, long type, long declared)
{
    // Only the bytes asked for are read: a compressed chunk does not stop at
    // its own end, and closing the chunk skips whatever is left of it.
    switch (type) {
    case DAT_BITMAP: {
        int bits = signedWord(chunk);
        return knownDepth(bits) && pictureSound(chunk, bits);
    }
    case DAT_SAMPLE:
        return sampleSound(chunk);
    case DAT_FONT:
        return fontSound(chunk);
    case DAT_MIDI:
        return midiSound(chunk);
    case DAT_RLE_SPRITE: case DAT_C_SPRITE: case DAT_XC_SPRITE:
        return false;
    default:
        return skipBytes(chunk, declared);
    }
}

static bool chunkSound(PACKFILE* file, long type, int depth)
{
    PACKFILE* chunk = pack_fopen_chunk(file, FALSE);
    if (!chunk)
        return false;
    long declared = chunk->normal.todo;
    bool sound = declared >= 0 && declared <= maxChunkSize;
    if (sound && type == DAT_FILE)
        sound = depth < maxNesting && objectsSound(chunk, depth + 1);
    else if (sound)
        sound = payloadSound(chunk, type, declared);
    return pack_fclose_chunk(chunk) == file && sound && !pack_ferror(file);
}

static bool objectsSound(PACKFILE* file, int depth)
{
    long count = pack_mgetl(file);
    if (pack_feof(file) || count < 0 || count > maxObjects)
        return false;
    for (long i = 0; i < count; i++) {
        long type = pack_mgetl(file);
        while (type == DAT_PROPERTY && !pack_feof(file)) {
            pack_mgetl(file);  // the property's own type
            long size = pack_mgetl(file);
            if (size < 0 || size > maxPropertySize || pack_fseek(file, size) != 0)
                return false;
            type = pack_mgetl(file);
        }
        // An object typed as the end marker would hide the objects after it,
        // which would then never be released.
        if (pack_feof(file) || static_cast<int>(type) == DAT_END || !chunkSound(file, type, depth))
            return false;
    }
    return true;
}

static bool datafileSound(const char* path)
{
    PACKFILE* file = pack_fopen(path, F_READ_PACKED);
    if (!file)
        return false;
    bool sound = pack_mgetl(file) == DAT_MAGIC && objectsSound(file, 0);
    pack_fclose(file);
    return sound;
}

// Allegro takes file names as UTF-8 and sizes each character by its first
// byte alone, so a broken sequence sends its path functions past the name's
// end. Such a name comes only from a damaged file.
static bool validUtf8(const char* text)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        int extra = *s < 0x80 ? 0 : *s >= 0xc2 && *s <= 0xdf ? 1 : *s >= 0xe0 && *s <= 0xef ? 2
                  : *s >= 0xf0 && *s <= 0xf4 ? 3 : -1;
        if (extra < 0)
            return false;
        for (s++; extra > 0; extra--, s++) {
            if ((*s & 0xc0) != 0x80)
                return false;
        }
    }
    return true;
}

// Every item of a level loads its own copy of the same few frame datafiles,
// so a file whose bytes were already found sound is not walked again; reading
// and hashing them costs far less than the walk.
static std::string fileBytes(const char* path)
{
    std::string bytes;
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return bytes;
    char chunk[1 << 16];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.append(chunk, n);
    std::fclose(file);
    return bytes;
}

static bool datafileSoundOrKnown(const char* path)
{
    static std::vector<std::pair<size_t, size_t>> knownSizeAndHash;
    std::string bytes = fileBytes(path);
    std::pair<size_t, size_t> id(bytes.size(), std::hash<std::string>()(bytes));
    for (const auto& known : knownSizeAndHash)
        if (known == id)
            return true;
    if (!datafileSound(path))
        return false;
    knownSizeAndHash.push_back(id);
    return true;
}

DATAFILE* loadDatafileChecked(const char* path)
{
    if (!path || !validUtf8(path))
        return nullptr;
    return datafileSoundOrKnown(path) ? load_datafile(path) : nullptr;
}
