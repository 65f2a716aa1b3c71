#include "files/DatafileCheck.h"

#include <allegro.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "files/DatafileWalk.h"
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
bool pictureIntact(PACKFILE* chunk, long bits, long* width = nullptr, long* height = nullptr)
{
    long w, h;
    if (!readBigWord(chunk, &w) || !readBigWord(chunk, &h) || !sideInBounds(w) || !sideInBounds(h))
        return false;
    if (width)
        *width = w, *height = h;
    return skipBytes(chunk, w * h * storedBytesPerPixel(bits));
}

bool bitmapIntact(PACKFILE* chunk, long* w = nullptr, long* h = nullptr)
{
    long bits;
    return readSignedWord(chunk, &bits) && knownDepth(bits) && pictureIntact(chunk, bits, w, h);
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
// Allegro keeps the ranges of a font in one list and releases them all as
// the kind of the last one: a font must not mix one-bit and coloured ranges.
bool rangedFontIntact(PACKFILE* chunk)
{
    long ranges;
    if (!readBigWord(chunk, &ranges) || ranges < 1 || ranges > maxFontRanges)
        return false;
    bool firstMono = false;
    for (long r = 0; r < ranges; r++) {
        long depth = pack_getc(chunk);
        long begin = pack_mgetl(chunk);
        long end = pack_mgetl(chunk);
        if (pack_feof(chunk) || begin < 0 || end < begin || end - begin >= maxGlyphsInRange)
            return false;
        bool mono = depth == 1 || depth == 255;
        if (r == 0)
            firstMono = mono;
        if (mono != firstMono)
            return false;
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

// What the loaded level's objects will take, against the caller's limits.
struct Budget {
    const DatafileLimits* limits;
    long total = 0;
    bool fits = true;

    void add(bool bitmap, long w, long h, long bytes)
    {
        if (bitmap && (w > limits->maxSide || h > limits->maxSide))
            fits = false;
        total += bitmap ? w * h * 4 : bytes;
        fits = fits && total <= limits->maxBytes;
    }
};

bool objectsIntact(PACKFILE* file, int depth, long* failedObject, Budget* budget);

bool chunkIntact(DatafileLevel& level, long type, int depth, Budget* budget, bool last)
{
    PACKFILE* chunk = level.openObject();
    if (!chunk)
        return false;
    long declared = chunk->normal.todo;
    long ignored;
    bool intact = declared >= 0 && declared <= maxChunkSize;
    bool sized = budget && type == DAT_BITMAP;
    long w = 0, h = 0;
    if (intact && type == DAT_FILE)
        intact = depth < maxNesting && objectsIntact(chunk, depth + 1, &ignored, nullptr);
    else if (intact && sized)
        intact = bitmapIntact(chunk, &w, &h);
    else if (intact)
        intact = payloadIntact(chunk, type, declared);
    // A compressed chunk goes on giving bytes past its declared end, taken
    // from what follows it; Allegro's loader and this walk would then read
    // the objects after it from different places. Past the last object
    // nothing more is read.
    intact = intact && (last || chunk->normal.todo >= 0);
    if (intact && budget) {
        budget->add(sized, w, h, declared);
        intact = budget->fits;
    }
    PACKFILE* file = level.packfile();
    return level.closeObject(chunk) == file && level.objectUnpacksAlike() && intact && !pack_ferror(file);
}

// The count, then every object, each after its properties; failedObject is
// the index of the one found damaged, -1 when the count itself is.
bool objectsIntact(PACKFILE* file, int depth, long* failedObject, Budget* budget)
{
    *failedObject = -1;
    DatafileLevel level(file);
    if (level.atEnd() || level.count() < 0 || level.count() > maxObjects)
        return false;
    for (long i = 0; i < level.count(); i++) {
        *failedObject = i;
        level.next();
        while (level.isProperty()) {
            // A property typed as the end marker would end the object's list
            // of properties: it, and those after it, would never be released.
            if (level.size() < 0 || level.size() > maxPropertySize || static_cast<int>(level.type()) == DAT_END
                || !level.skipProperty())
                return false;
            level.next();
        }
        // An object typed as the end marker would hide the objects after it,
        // which would then never be released.
        if (level.atEnd() || static_cast<int>(level.type()) == DAT_END
            || !chunkIntact(level, level.type(), depth, budget, i == level.count() - 1))
            return false;
    }
    return true;
}

void refuseDamage(long failedObject, const Budget& budget)
{
    char why[80];
    if (!budget.fits)
        std::snprintf(why, sizeof why, "the file holds more than may be loaded from it");
    else if (failedObject < 0)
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
// part, the datafile to load. Found, its objects are walked (budget) or,
// when they were found intact before, loaded (loaded).
Lookup lookUp(PACKFILE* file, const char* name, int depth, Budget* budget, DATAFILE** loaded)
{
    size_t partLength = std::strcspn(name, "#/");
    if (partLength > static_cast<size_t>(maxNameBytes) || depth > maxNesting)
        return LOOKUP_UNSAFE;
    std::string part(name, partLength);
    const char* rest = name[partLength] ? name + partLength + 1 : nullptr;

    bool named = false;
    DatafileLevel level(file);
    while (!level.atEnd()) {
        level.next();
        if (level.isProperty()) {
            bool isName = level.type() == DAT_NAME;
            if (level.size() < 0 || level.size() > (isName ? maxNameBytes : maxPropertySize))
                return LOOKUP_UNSAFE;
            if (!isName) {
                level.skipProperty();
                continue;
            }
            std::string text;
            if (!level.readText(&text))
                return LOOKUP_ABSENT;
            if (!validUtf8(text.c_str()))
                return LOOKUP_UNSAFE;
            named = named || ustricmp(text.c_str(), part.c_str()) == 0;
        } else if (level.atEnd()) {
            return LOOKUP_ABSENT;
        } else if (named) {
            if (level.type() != DAT_FILE)
                return LOOKUP_ABSENT;
            PACKFILE* chunk = level.openObject();
            if (!chunk)
                return LOOKUP_UNSAFE;
            long ignored;
            Lookup found = LOOKUP_FOUND;
            if (rest)
                found = lookUp(chunk, rest, depth + 1, budget, loaded);
            else if (loaded)
                *loaded = loadDatafileLevel(chunk);
            else if (!objectsIntact(chunk, depth + 1, &ignored, budget))
                found = LOOKUP_UNSAFE;
            level.closeObject(chunk);
            return level.objectUnpacksAlike() ? found : LOOKUP_UNSAFE;
        } else if (!level.passObject(INT_MAX - 4)) {
            return LOOKUP_UNSAFE;
        }
    }
    return LOOKUP_ABSENT;
}

// ---- files already found intact ----

// Known by their bytes, the name looked up in them and the limits they were
// walked against. Every level start loads its animations again; walking a
// packed file means unpacking it, which costs as much as loading it, while
// hashing its bytes costs a fraction of that.
struct IntactFile {
    uint64_t size;
    uint64_t hash;
};
const int maxIntactFiles = 64;
IntactFile intactFiles[maxIntactFiles];
int intactFileCount = 0;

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

IntactFile fingerprint(const DatafileBytes& bytes, const char* name, const DatafileLimits* limits)
{
    std::string key = name;
    if (limits)
        key += "\n" + std::to_string(limits->maxSide) + " " + std::to_string(limits->maxBytes);
    return {bytes.size(), bytes.hash(key)};
}

void refuseUnreadable(FileState state)
{
    switch (state) {
    case FILE_MISSING: refuse("the file is missing or unreadable"); break;
    case FILE_SPECIAL: refuse("the file is not a regular file"); break;
    case FILE_TOO_LARGE: refuse("the file is too large"); break;
    case FILE_REGULAR: refuse("the file could not be read"); break;
    }
}

// The bytes could not be put in a memory file: under a file size limit (its
// signal ignored) or out of descriptors, an error, not a damaged file.
void refuseCopy(int error)
{
    char why[80];
    std::snprintf(why, sizeof why, "the file could not be copied into memory (%s)", std::strerror(error));
    refuse(why);
}

bool datafileIntact(DatafileBytes& bytes, const DatafileLimits* limits)
{
    if (!bytes.unpacksAlike()) {
        refuse("the file is damaged before its first object");
        return false;
    }
    PACKFILE* file = bytes.open();
    if (!file && bytes.copyError()) {
        refuseCopy(bytes.copyError());
        return false;
    }
    if (!file || !datafileMagic(file)) {
        if (file)
            pack_fclose(file);
        refuse("the file is not an Allegro datafile");
        return false;
    }
    long failedObject;
    Budget budget{limits};
    bool intact = objectsIntact(file, 0, &failedObject, limits ? &budget : nullptr);
    pack_fclose(file);
    if (!intact)
        refuseDamage(failedObject, budget);
    return intact;
}

DATAFILE* loadFrom(DatafileBytes& bytes, const char* name)
{
    PACKFILE* file = bytes.open();
    DATAFILE* data = nullptr;
    if (file && datafileMagic(file)) {
        if (*name)
            lookUp(file, name, 0, nullptr, &data);
        else
            data = loadDatafileLevel(file);
    }
    if (file)
        pack_fclose(file);
    if (!data && bytes.copyError())
        refuseCopy(bytes.copyError());
    else if (!data)
        refuse("the file could not be loaded");
    return data;
}

// The whole file at path, walked unless its bytes are known to be intact,
// then loaded from the same bytes.
DATAFILE* loadPlainDatafile(const char* path, const DatafileLimits* limits)
{
    DatafileBytes bytes;
    FileState state;
    if (!bytes.read(path, maxFileBytes, &state)) {
        refuseUnreadable(state);
        return nullptr;
    }
    IntactFile file = fingerprint(bytes, "", limits);
    if (!knownIntact(file)) {
        if (!datafileIntact(bytes, limits))
            return nullptr;
        rememberIntact(file);
    }
    return loadFrom(bytes, "");
}

// The name looked up in the bytes and the datafile found walked.
Lookup lookUpWalking(DatafileBytes& bytes, const char* name, const DatafileLimits* limits)
{
    if (!bytes.unpacksAlike())
        return LOOKUP_UNSAFE;
    PACKFILE* outer = bytes.open();
    Budget budget{limits};
    Lookup found = LOOKUP_ABSENT;
    if (outer && datafileMagic(outer))
        found = lookUp(outer, name, 0, limits ? &budget : nullptr, nullptr);
    if (outer)
        pack_fclose(outer);
    return found;
}

// Allegro opens "file.dat#name" as the datafile named by name inside
// file.dat, and only when that fails as a file of that very name (absent).
// A name starting with '#' looks inside the program itself, which holds no
// data.
DATAFILE* loadNamedDatafile(const char* path, const DatafileLimits* limits, bool* absent)
{
    const char* hash = std::strchr(path, '#');
    size_t fileLength = hash - path;
    const char* name = hash + 1;
    *absent = fileLength == 0;
    if (*absent)
        return nullptr;
    if (fileLength > maxFilePart || std::strlen(name) > static_cast<size_t>(maxNameBytes)) {
        refuse("the file is damaged");
        return nullptr;
    }
    DatafileBytes bytes;
    FileState state;
    if (!bytes.read(std::string(path, fileLength).c_str(), maxFileBytes, &state)) {
        *absent = state == FILE_MISSING || state == FILE_REGULAR;
        if (!*absent)
            refuse("the file is damaged");
        return nullptr;
    }
    IntactFile file = fingerprint(bytes, name, limits);
    if (!knownIntact(file)) {
        Lookup found = lookUpWalking(bytes, name, limits);
        *absent = found == LOOKUP_ABSENT;
        if (found != LOOKUP_FOUND) {
            if (!*absent)
                refuse("the file is damaged");
            return nullptr;
        }
        rememberIntact(file);
    }
    return loadFrom(bytes, name);
}

} // namespace

const char* datafileRefusal()
{
    return refusal;
}

DATAFILE* loadDatafileChecked(const char* path, const DatafileLimits* limits)
{
    refuse("");
    if (!path || !validUtf8(path)) {
        refuse("the file is missing or unreadable");
        return nullptr;
    }
    bool absent = true;
    if (std::strchr(path, '#')) {
        DATAFILE* data = loadNamedDatafile(path, limits, &absent);
        if (!absent)
            return data;
    }
    return loadPlainDatafile(path, limits);
}
