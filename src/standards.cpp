#include "standards.h"

#include <allegro.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string_view>

void toLog(const char* msg)
{
    // Opened once per run and never closed. Each line is flushed as it is
    // written, so a game that is killed leaves every line it wrote.
    static FILE* logFile = nullptr;
    static bool opened = false;
    if (!opened) {
        opened = true;
        logFile = std::fopen("log.txt", "wt");
    }
    if (logFile) {
        std::fprintf(logFile, "%s\n", msg);
        std::fflush(logFile);
    }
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

// Passes over count bytes; false when the chunk ends first. Seeking spares
// reading megabytes of pixels: the last byte is read to see that it is there.
static bool skipBytes(PACKFILE* chunk, long count)
{
    if (count <= 0)
        return count == 0;
    if (count > 1 && pack_fseek(chunk, count - 1) != 0)
        return false;
    return pack_getc(chunk) != EOF && !pack_ferror(chunk);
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

// Files already found sound, known by their bytes. Every item of a level loads
// its animation's datafile, and every level start loads them again; walking a
// packed file means unpacking it, which costs as much as loading it, while
// reading and hashing its bytes costs a fraction of that.
struct SoundFile {
    uint64_t size;
    uint64_t hash;
};
static const int maxSoundFiles = 64;
static SoundFile soundFiles[maxSoundFiles];
static int soundFileCount = 0;

// Each block hashed by the library's string hash, which mixes every bit into
// the whole result, and the block hashes chained: no file is held in memory.
static uint64_t hashBlock(uint64_t hash, const unsigned char* bytes, size_t count)
{
    uint64_t block = std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(bytes), count));
    return hash ^ (block + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2));
}

// fread fills every block but the last, so the blocks fall the same way on
// every read of the same file.
static bool fingerprint(const char* path, SoundFile* file)
{
    FILE* stream = std::fopen(path, "rb");
    if (!stream)
        return false;
    static unsigned char block[65536];
    file->size = 0;
    file->hash = 0;
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, stream)) > 0) {
        file->hash = hashBlock(file->hash, block, got);
        file->size += got;
    }
    bool ok = !std::ferror(stream);
    std::fclose(stream);
    return ok;
}

static bool knownSound(const SoundFile& file)
{
    for (int i = 0; i < soundFileCount; i++)
        if (soundFiles[i].size == file.size && soundFiles[i].hash == file.hash)
            return true;
    return false;
}

DATAFILE* loadDatafileChecked(const char* path)
{
    if (!path || !validUtf8(path))
        return nullptr;
    SoundFile file;
    if (!fingerprint(path, &file))
        return nullptr;
    if (!knownSound(file)) {
        if (!datafileSound(path))
            return nullptr;
        if (soundFileCount < maxSoundFiles)
            soundFiles[soundFileCount++] = file;
    }
    return load_datafile(path);
}
