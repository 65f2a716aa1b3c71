#include "files/DatafileCheck.h"

#include <allegro.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string_view>

#include "helpers/RegularFile.h"

namespace {

// Limits far above anything the game's files hold, so that a damaged count or
// size is refused before anything is allocated for it.
const long maxFileBytes = 256L << 20;
const long maxObjects = 10000;
const long maxPropertySize = 1 << 16;
const long maxPictureSide = 1 << 14;
const long maxChunkSize = 1L << 26;
const long maxSampleLength = 1L << 28;
const long maxFontRanges = 256;
const long maxGlyphsInRange = 1 << 16;
const int maxNesting = 4;
const int midiTracks = 32;
// Fonts of the older layouts hold the characters 32 to 255.
const long oldFontGlyphs = 224;
// Allegro reads the object names of a "file.dat#name" lookup into buffers
// of 512 bytes and the file part into 1024.
const long maxNameBytes = 511;
const size_t maxFilePart = 1023;
// The end of a row of a run-length sprite: magenta, the mask colour, as
// 16-bit and 32-bit pixels.
const long rleRowEnd16 = 0xf81f;
const long rleRowEnd32 = 0xff00ff;

char refusal[80] = "";

void refuse(const char* why)
{
    std::snprintf(refusal, sizeof refusal, "%s", why);
}

// ---- reading the file as Allegro does, every byte checked ----

bool readByte(PACKFILE* file, long* value)
{
    int c = pack_getc(file);
    *value = c;
    return c != EOF;
}

bool readBigWord(PACKFILE* file, long* value)
{
    long hi, lo;
    if (!readByte(file, &hi) || !readByte(file, &lo))
        return false;
    *value = hi << 8 | lo;
    return true;
}

// Depths, heights and markers are stored as 16-bit signed words.
bool readSignedWord(PACKFILE* file, long* value)
{
    if (!readBigWord(file, value))
        return false;
    *value = static_cast<int16_t>(*value);
    return true;
}

bool readLittleWord(PACKFILE* file, long* value)
{
    long lo, hi;
    if (!readByte(file, &lo) || !readByte(file, &hi))
        return false;
    *value = static_cast<int16_t>(hi << 8 | lo);
    return true;
}

bool readLittleLong(PACKFILE* file, long* value)
{
    long lo, hi;
    if (!readLittleWord(file, &lo) || !readLittleWord(file, &hi))
        return false;
    *value = static_cast<int32_t>(static_cast<uint32_t>(hi) << 16 | (lo & 0xffff));
    return true;
}

// Passes over count bytes; false when the chunk ends first. Seeking spares
// reading megabytes of pixels: the last byte is read to see that it is there.
bool skipBytes(PACKFILE* chunk, long count)
{
    if (count <= 0)
        return count == 0;
    if (count > 1 && pack_fseek(chunk, count - 1) != 0)
        return false;
    return pack_getc(chunk) != EOF && !pack_ferror(chunk);
}

// ---- the objects ----

// The depths Allegro's bitmap reader handles; a negative one carries alpha.
bool knownDepth(long bits)
{
    return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32 || bits == -32;
}

// Datafiles keep 32-bit pictures as 24-bit ones unless they carry alpha.
long storedBytesPerPixel(long bits)
{
    if (bits == -32)
        return 4;
    return bits == 32 ? 3 : (bits + 7) / 8;
}

bool sideInBounds(long side)
{
    return side >= 0 && side <= maxPictureSide;
}

// Width and height, then every pixel they announce.
bool pictureIntact(PACKFILE* chunk, long bits)
{
    long w, h;
    if (!readBigWord(chunk, &w) || !readBigWord(chunk, &h) || !sideInBounds(w) || !sideInBounds(h))
        return false;
    return skipBytes(chunk, w * h * storedBytesPerPixel(bits));
}

bool bitmapIntact(PACKFILE* chunk)
{
    long bits;
    return readSignedWord(chunk, &bits) && knownDepth(bits) && pictureIntact(chunk, bits);
}

bool sampleIntact(PACKFILE* chunk)
{
    long bits, frequency, length;
    if (!readSignedWord(chunk, &bits) || !readBigWord(chunk, &frequency))
        return false;
    int channels = bits < 0 ? 2 : 1;  // a negative depth is stereo
    bits = bits < 0 ? -bits : bits;
    length = pack_mgetl(chunk);
    if ((bits != 8 && bits != 16) || length < 0 || length > maxSampleLength)
        return false;
    return skipBytes(chunk, length * channels * (bits / 8));
}

// Ranges of glyphs: one-bit rows, or small bitmaps of the range's depth. The
// glyph table is sized from the range's bounds before any glyph is read.
bool rangedFontIntact(PACKFILE* chunk)
{
    long ranges;
    if (!readBigWord(chunk, &ranges) || ranges < 1 || ranges > maxFontRanges)
        return false;
    for (long r = 0; r < ranges; r++) {
        long depth = pack_getc(chunk);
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
            if (!mono && !pictureIntact(chunk, depth))
                return false;
            if (mono) {
                long w, h;
                if (!readBigWord(chunk, &w) || !readBigWord(chunk, &h) || !skipBytes(chunk, (w + 7) / 8 * h))
                    return false;
            }
        }
    }
    return true;
}

// The first word is a height: above 0 the old fixed layout (one byte per row
// of each 8-pixel glyph), below 0 the old proportional one (8-bit glyph
// pictures up to the end of the object), 0 the layout of ranges.
bool fontIntact(PACKFILE* chunk)
{
    long height;
    if (!readSignedWord(chunk, &height))
        return false;
    if (height > 0)
        return skipBytes(chunk, oldFontGlyphs * height);
    if (height == 0)
        return rangedFontIntact(chunk);
    for (long glyph = 0; glyph < oldFontGlyphs && !pack_feof(chunk); glyph++) {
        if (!pictureIntact(chunk, 8))
            return false;
    }
    return true;
}

// Allegro copies a run-length sprite's 8-bit rows into a block of the
// declared size as they are and later walks them row by row: each row is runs
// (a positive count and that many pixels, or a negative count of pixels
// skipped) ending in a 0, and must stay inside both the block and the row.
bool rleRows8(PACKFILE* chunk, long w, long h, long size)
{
    long used = 0;
    for (long row = 0; row < h; row++) {
        long x = 0;
        long count = 1;
        while (count != 0) {
            if (used >= size || !readByte(chunk, &count))
                return false;
            used++;
            count = static_cast<signed char>(count);
            if (count > 0 && (used + count > size || !skipBytes(chunk, count)))
                return false;
            used += count > 0 ? count : 0;
            x += count > 0 ? count : -count;
            if (x > w)
                return false;
        }
    }
    return skipBytes(chunk, size - used);
}

// Deeper rows are read count by count until the row's end marker and
// written to the block as whole 16-bit or 32-bit units (counts, pixels and
// one end marker per row), which must fit it.
bool rleRowsWide(PACKFILE* chunk, long w, long h, long size, long bits, bool alpha)
{
    bool wide = bits > 16;
    long unitBytes = wide ? 4 : 2;
    long pixelBytes = wide ? (alpha ? 4 : 3) : 2;
    long units = 0;
    for (long row = 0; row < h; row++) {
        long x = 0;
        long count;
        while (true) {
            bool read = wide ? readLittleLong(chunk, &count) : readLittleWord(chunk, &count);
            if (!read)
                return false;
            if ((wide ? count & 0xffffffffL : count & 0xffff) == (wide ? rleRowEnd32 : rleRowEnd16))
                break;
            units += 1 + (count > 0 ? count : 0);
            x += count > 0 ? count : -count;
            if (x > w || units * unitBytes > size)
                return false;
            if (count > 0 && !skipBytes(chunk, count * pixelBytes))
                return false;
        }
        if (++units * unitBytes > size)
            return false;
    }
    return true;
}

bool rleSpriteIntact(PACKFILE* chunk)
{
    long bits, w, h;
    if (!readSignedWord(chunk, &bits) || !readBigWord(chunk, &w) || !readBigWord(chunk, &h))
        return false;
    long size = pack_mgetl(chunk);
    bool alpha = bits < 0;
    bits = alpha ? -bits : bits;
    if (!sideInBounds(w) || !sideInBounds(h) || size < 0 || size > maxChunkSize)
        return false;
    if (bits == 8)
        return rleRows8(chunk, w, h, size);
    if (bits == 15 || bits == 16 || bits == 24 || bits == 32)
        return rleRowsWide(chunk, w, h, size, bits, alpha);
    return false;
}

// The tune's tracks as lengths and bytes; the events themselves are checked
// before the tune is played.
bool tuneIntact(PACKFILE* chunk)
{
    long divisions;
    if (!readBigWord(chunk, &divisions))
        return false;
    for (int track = 0; track < midiTracks; track++) {
        long length = pack_mgetl(chunk);  // negative only when the chunk ends here
        if (length < 0 || length > maxChunkSize || !skipBytes(chunk, length))
            return false;
    }
    return true;
}

// Bitmaps, samples, fonts, sprites and tunes declare their sizes up front and
// are walked through; anything else is read by Allegro as a block of the
// chunk's declared size, which must be there.
bool payloadIntact(PACKFILE* chunk, long type, long declared)
{
    // Only the bytes asked for are read: a compressed chunk does not stop at
    // its own end, and closing the chunk skips whatever is left of it.
    switch (type) {
    case DAT_BITMAP:
    case DAT_C_SPRITE:  // compiled from a bitmap as it is loaded
    case DAT_XC_SPRITE:
        return bitmapIntact(chunk);
    case DAT_RLE_SPRITE:
        return rleSpriteIntact(chunk);
    case DAT_SAMPLE:
        return sampleIntact(chunk);
    case DAT_FONT:
        return fontIntact(chunk);
    case DAT_MIDI:
        return tuneIntact(chunk);
    default:
        return skipBytes(chunk, declared);
    }
}

bool objectsIntact(PACKFILE* file, int depth, long* failedObject);

bool chunkIntact(PACKFILE* file, long type, int depth)
{
    PACKFILE* chunk = pack_fopen_chunk(file, FALSE);
    if (!chunk)
        return false;
    long declared = chunk->normal.todo;
    long ignored;
    bool intact = declared >= 0 && declared <= maxChunkSize;
    if (intact && type == DAT_FILE)
        intact = depth < maxNesting && objectsIntact(chunk, depth + 1, &ignored);
    else if (intact)
        intact = payloadIntact(chunk, type, declared);
    return pack_fclose_chunk(chunk) == file && intact && !pack_ferror(file);
}

// The properties before an object, skipped; false when one is damaged.
bool skipProperties(PACKFILE* file, long* type)
{
    while (*type == DAT_PROPERTY && !pack_feof(file)) {
        pack_mgetl(file);  // the property's own type
        long size = pack_mgetl(file);
        if (size < 0 || size > maxPropertySize || pack_fseek(file, size) != 0)
            return false;
        *type = pack_mgetl(file);
    }
    return !pack_feof(file);
}

// The count, then every object; failedObject is the index of the one found
// damaged, -1 when the count itself is.
bool objectsIntact(PACKFILE* file, int depth, long* failedObject)
{
    *failedObject = -1;
    long count = pack_mgetl(file);
    if (pack_feof(file) || count < 0 || count > maxObjects)
        return false;
    for (long i = 0; i < count; i++) {
        *failedObject = i;
        long type = pack_mgetl(file);
        // An object typed as the end marker would hide the objects after it,
        // which would then never be released.
        if (!skipProperties(file, &type) || static_cast<int>(type) == DAT_END
            || !chunkIntact(file, type, depth))
            return false;
    }
    return true;
}

void refuseDamage(long failedObject)
{
    char why[80];
    if (failedObject < 0)
        std::snprintf(why, sizeof why, "the file is damaged before its first object");
    else
        std::snprintf(why, sizeof why, "the file is damaged at object %ld", failedObject);
    refuse(why);
}

// ---- "file.dat#name" paths ----

// Allegro takes file names as UTF-8 and sizes each character by its first
// byte alone, so a broken sequence sends its path functions past the name's
// end. Such a name comes only from a damaged file.
bool validUtf8(const char* text)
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

enum Lookup { LOOKUP_FOUND, LOOKUP_ABSENT, LOOKUP_UNSAFE };

// One level of Allegro's lookup of a name inside a datafile: the objects are
// scanned to the level's end (its count is not used) for a name property
// that matches the first part of the name, case aside, and the object after
// it is taken: a nested datafile to look the rest up in, or, at the last
// part, the datafile to load. Found, the file is left at that object's
// chunk, whose objects are walked here.
Lookup lookUp(PACKFILE* file, const char* name, int depth)
{
    size_t partLength = std::strcspn(name, "#/");
    if (partLength > static_cast<size_t>(maxNameBytes) || depth > maxNesting)
        return LOOKUP_UNSAFE;
    char part[maxNameBytes + 1];
    std::memcpy(part, name, partLength);
    part[partLength] = '\0';
    const char* rest = name[partLength] ? name + partLength + 1 : nullptr;

    bool named = false;
    pack_mgetl(file);  // the count
    while (!pack_feof(file)) {
        long type = pack_mgetl(file);
        if (type == DAT_PROPERTY) {
            long propertyType = pack_mgetl(file);
            long size = pack_mgetl(file);
            if (size < 0 || size > (propertyType == DAT_NAME ? maxNameBytes : maxPropertySize))
                return LOOKUP_UNSAFE;
            if (propertyType != DAT_NAME) {
                pack_fseek(file, size);
                continue;
            }
            char text[maxNameBytes + 1];
            if (pack_fread(text, size, file) != size)
                return LOOKUP_ABSENT;
            text[size] = '\0';
            if (!validUtf8(text))
                return LOOKUP_UNSAFE;
            named = named || ustricmp(text, part) == 0;
        } else if (pack_feof(file)) {
            return LOOKUP_ABSENT;
        } else if (named) {
            if (type != DAT_FILE)
                return LOOKUP_ABSENT;
            PACKFILE* chunk = pack_fopen_chunk(file, FALSE);
            if (!chunk)
                return LOOKUP_UNSAFE;
            long ignored;
            Lookup found = rest ? lookUp(chunk, rest, depth + 1)
                                : objectsIntact(chunk, depth + 1, &ignored) ? LOOKUP_FOUND : LOOKUP_UNSAFE;
            pack_fclose_chunk(chunk);
            return found;
        } else {
            long size = pack_mgetl(file);
            if (size < 0 || size > INT_MAX - 4)
                return LOOKUP_UNSAFE;
            pack_fseek(file, size + 4);
        }
    }
    return LOOKUP_ABSENT;
}

// Allegro opens "file.dat#name" as the datafile named by name inside
// file.dat, and only when that fails as a file of that very name. A name
// starting with '#' looks inside the program itself, which holds no data.
Lookup lookUpNamedDatafile(const char* path)
{
    const char* hash = std::strchr(path, '#');
    size_t fileLength = hash - path;
    if (fileLength == 0)
        return LOOKUP_ABSENT;
    if (fileLength > maxFilePart || std::strlen(hash + 1) > static_cast<size_t>(maxNameBytes))
        return LOOKUP_UNSAFE;
    char file[maxFilePart + 1];
    std::memcpy(file, path, fileLength);
    file[fileLength] = '\0';
    FileState state = regularFileState(file, maxFileBytes);
    if (state == FILE_MISSING)
        return LOOKUP_ABSENT;
    if (state != FILE_REGULAR)
        return LOOKUP_UNSAFE;
    PACKFILE* outer = pack_fopen(file, F_READ_PACKED);
    if (!outer)
        return LOOKUP_ABSENT;
    Lookup found = pack_mgetl(outer) == DAT_MAGIC ? lookUp(outer, hash + 1, 0) : LOOKUP_ABSENT;
    pack_fclose(outer);
    return found;
}

bool datafileIntact(const char* path)
{
    PACKFILE* file = pack_fopen(path, F_READ_PACKED);
    if (!file || pack_mgetl(file) != DAT_MAGIC) {
        if (file)
            pack_fclose(file);
        refuse("the file is not an Allegro datafile");
        return false;
    }
    long failedObject;
    bool intact = objectsIntact(file, 0, &failedObject);
    pack_fclose(file);
    if (!intact)
        refuseDamage(failedObject);
    return intact;
}

// ---- files already found intact ----

// Known by their bytes (and the name looked up in them). Every item of a
// level loads its animation's datafile, and every level start loads them
// again; walking a packed file means unpacking it, which costs as much as
// loading it, while reading and hashing its bytes costs a fraction of that.
struct IntactFile {
    uint64_t size;
    uint64_t hash;
};
const int maxIntactFiles = 64;
IntactFile intactFiles[maxIntactFiles];
int intactFileCount = 0;

// Each block hashed by the library's string hash, which mixes every bit into
// the whole result, and the block hashes chained: no file is held in memory.
uint64_t hashBlock(uint64_t hash, const char* bytes, size_t count)
{
    uint64_t block = std::hash<std::string_view>()(std::string_view(bytes, count));
    return hash ^ (block + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2));
}

// fread fills every block but the last, so the blocks fall the same way on
// every read of the same file.
bool fingerprint(const char* path, const char* name, IntactFile* file)
{
    FILE* stream = openRegularFile(path, "rb", maxFileBytes);
    if (!stream)
        return false;
    static char block[65536];
    file->size = 0;
    file->hash = hashBlock(0, name, std::strlen(name));
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, stream)) > 0 && file->size <= uint64_t(maxFileBytes)) {
        file->hash = hashBlock(file->hash, block, got);
        file->size += got;
    }
    bool ok = !std::ferror(stream) && file->size <= uint64_t(maxFileBytes);
    std::fclose(stream);
    return ok;
}

bool knownIntact(const IntactFile& file)
{
    for (int i = 0; i < intactFileCount; i++)
        if (intactFiles[i].size == file.size && intactFiles[i].hash == file.hash)
            return true;
    return false;
}

void rememberIntact(const IntactFile& file)
{
    if (intactFileCount < maxIntactFiles)
        intactFiles[intactFileCount++] = file;
}

bool refuseUnopenable(const char* path)
{
    switch (regularFileState(path, maxFileBytes)) {
    case FILE_MISSING: refuse("the file is missing or unreadable"); break;
    case FILE_SPECIAL: refuse("the file is not a regular file"); break;
    case FILE_TOO_LARGE: refuse("the file is too large"); break;
    case FILE_REGULAR: refuse("the file could not be read"); break;
    }
    return false;
}

// The whole file at path, walked unless its bytes are known to be intact.
bool plainDatafileIntact(const char* path)
{
    IntactFile file;
    if (!fingerprint(path, "", &file))
        return refuseUnopenable(path);
    if (knownIntact(file))
        return true;
    if (!datafileIntact(path))
        return false;
    rememberIntact(file);
    return true;
}

bool namedDatafileIntact(const char* path, bool* absent)
{
    const char* hash = std::strchr(path, '#');
    std::string_view file(path, hash - path);
    IntactFile known;
    bool fingerprinted = false;
    char outer[maxFilePart + 1];
    *absent = false;
    if (file.size() > 0 && file.size() <= maxFilePart) {
        std::memcpy(outer, file.data(), file.size());
        outer[file.size()] = '\0';
        fingerprinted = fingerprint(outer, hash + 1, &known);
        if (fingerprinted && knownIntact(known))
            return true;
    }
    switch (lookUpNamedDatafile(path)) {
    case LOOKUP_FOUND:
        if (fingerprinted)
            rememberIntact(known);
        return true;
    case LOOKUP_ABSENT:
        *absent = true;
        return false;
    case LOOKUP_UNSAFE:
        refuse("the file is damaged");
        return false;
    }
    return false;
}

} // namespace

const char* datafileRefusal()
{
    return refusal;
}

DATAFILE* loadDatafileChecked(const char* path)
{
    refuse("");
    if (!path || !validUtf8(path)) {
        refuse("the file is missing or unreadable");
        return nullptr;
    }
    bool absent = true;
    if (std::strchr(path, '#') && !namedDatafileIntact(path, &absent) && !absent)
        return nullptr;
    if (absent && !plainDatafileIntact(path))
        return nullptr;
    DATAFILE* data = load_datafile(path);
    if (!data)
        refuse("the file could not be loaded");
    return data;
}
