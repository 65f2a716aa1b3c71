#include "standards.h"

#include <allegro.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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
static const int maxNesting = 4;

static bool objectsSound(PACKFILE* file, int depth);

// Datafiles keep 32-bit pictures as 24-bit ones unless they carry alpha,
// which they mark with a negative depth.
static long storedBytesPerPixel(int bits)
{
    if (bits == -32)
        return 4;
    if (bits == 32)
        return 3;
    return (std::abs(bits) + 7) / 8;
}

// Bitmaps and samples declare their size up front; the payload must hold it.
static bool payloadSound(PACKFILE* chunk, long type)
{
    long need = 0;
    if (type == DAT_BITMAP) {
        int bits = pack_mgetw(chunk);
        long w = pack_mgetw(chunk);
        long h = pack_mgetw(chunk);
        if (w < 0 || h < 0 || w > maxPictureSide || h > maxPictureSide)
            return false;
        need = w * h * storedBytesPerPixel(bits);
    } else if (type == DAT_SAMPLE) {
        int bits = pack_mgetw(chunk);  // negative for stereo
        int channels = bits < 0 ? 2 : 1;
        bits = std::abs(bits);
        pack_mgetw(chunk);  // frequency
        long length = pack_mgetl(chunk);
        if (length < 0 || length > (1L << 28))
            return false;
        need = length * channels * ((bits + 7) / 8);
    }
    // Only the declared bytes are read: a compressed chunk does not stop at
    // its own end, and closing the chunk skips whatever is left of it.
    char buffer[4096];
    while (need > 0) {
        long want = need < long(sizeof buffer) ? need : long(sizeof buffer);
        if (pack_fread(buffer, want, chunk) != want)
            return false;
        need -= want;
    }
    return !pack_ferror(chunk);
}

static bool chunkSound(PACKFILE* file, long type, int depth)
{
    PACKFILE* chunk = pack_fopen_chunk(file, FALSE);
    if (!chunk)
        return false;
    bool sound = type == DAT_FILE ? depth < maxNesting && objectsSound(chunk, depth + 1)
                                  : payloadSound(chunk, type);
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
        if (pack_feof(file) || !chunkSound(file, type, depth))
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

// FNV-1a taken a 64-bit word at a time: a few times faster than byte by
// byte, and any single changed word still changes the result.
static uint64_t hashBlock(uint64_t hash, const unsigned char* bytes, size_t count)
{
    const uint64_t prime = 1099511628211ULL;
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * prime;
    }
    for (; i < count; i++)
        hash = (hash ^ bytes[i]) * prime;
    return hash;
}

// fread fills every block but the last, so the words fall the same way on
// every read of the same file.
static bool fingerprint(const char* path, SoundFile* file)
{
    FILE* stream = std::fopen(path, "rb");
    if (!stream)
        return false;
    static unsigned char block[65536];
    file->size = 0;
    file->hash = 14695981039346656037ULL;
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
