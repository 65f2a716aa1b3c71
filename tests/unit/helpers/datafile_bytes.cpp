/*
 * Composes datafiles in memory from strings, so a test can set exact bytes, even sizes that
 * disagree with the content. Payload makers feed datafileObject or packedObject, which put a
 * header and an optional name in front; datafileObjects joins the results behind a count, and
 * datafileBytes adds the magics. Compressed streams come from Allegro itself by way of a scratch
 * file, or from lzssLiterals without any search for repeats.
 */
#include "datafile_bytes.h"

#include <allegro.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "scratch_directory.h"

std::string bigEndian32(uint32_t value)
{
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string bigEndian16(int value)
{
    // Negative values keep their two's complement bytes: -16 gives 0xff, 0xf0, which samplePayload
    // relies on.
    return {char(value >> 8), char(value)};
}

std::string littleEndian32(uint32_t value)
{
    return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

std::string littleEndian16(int value)
{
    return {char(value), char(value >> 8)};
}

std::string datafileProperty(const std::string& type, const std::string& text, long declared)
{
    // A negative declared stands for the text's true length; other values are written as given, so
    // a property can claim more or less than it holds.
    uint32_t size = static_cast<uint32_t>(declared < 0 ? static_cast<long>(text.size()) : declared);
    return "prop" + type + bigEndian32(size) + text;
}

std::string datafileObject(const std::string& type, const std::string& payload, const std::string& name)
{
    std::string named = name.empty() ? "" : datafileProperty("NAME", name);
    uint32_t size = static_cast<uint32_t>(payload.size());
    // Equal sizes mark the payload as stored plain; compressedObject differs by making the second
    // one negative.
    return named + type + bigEndian32(size) + bigEndian32(size) + payload;
}

// Count and objects without the magics are also what a nested datafile has as its payload.
std::string datafileObjects(const std::vector<std::string>& objects)
{
    std::string level = bigEndian32(static_cast<uint32_t>(objects.size()));
    for (const std::string& object : objects)
        level += object;
    return level;
}

std::string datafileBytes(const std::vector<std::string>& objects)
{
    return "slh.ALL." + datafileObjects(objects);
}

std::string bitmapPayload(int w, int h, char fill)
{
    return bigEndian16(32) + bigEndian16(w) + bigEndian16(h) + std::string(size_t(w) * size_t(h) * 3, fill);
}

std::string bitmapObject(int w, int h, const std::string& name)
{
    return datafileObject("BMP ", bitmapPayload(w, h), name);
}

std::string samplePayload(int bits, int channels, int frames)
{
    std::string pcm;
    for (int i = 0; i < frames * channels; i++) {
        // i counts single values, not frames, so the level changes every ten frames in mono and
        // every five in stereo.
        int high = (i / 10) % 2 ? 200 : 56;
        pcm += bits == 8 ? std::string(1, char(high)) : littleEndian16(high << 8);
    }
    // A negative bit depth is how a datafile marks a stereo sample.
    return bigEndian16(channels == 2 ? -bits : bits) + bigEndian16(11025) + bigEndian32(static_cast<uint32_t>(frames))
           + pcm;
}

// Allegro packs only into files: written packed, read back whole, its
// magic left off. The tables of cases pack while the test program starts,
// in every child a death test runs too, so the file's directory goes with it
// here and no child killed later leaves one behind.
std::string lzssPacked(const std::string& bytes)
{
    ScratchDirectory dir("ransom-lzss-");
    std::string path = dir.file("packed.tmp");
    PACKFILE* file = pack_fopen(path.c_str(), F_WRITE_PACKED);
    if (!file)
        throw std::runtime_error("cannot write " + path);
    long size = static_cast<long>(bytes.size());
    bool written = pack_fwrite(bytes.data(), size, file) == size;
    // pack_fclose stands first in the condition so that the file is closed even after a short
    // write.
    written = pack_fclose(file) == 0 && written;
    std::ifstream in(path, std::ios::binary);
    std::string packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    if (!written || packed.compare(0, 4, "slh!") != 0)
        throw std::runtime_error("Allegro did not pack " + path);
    return packed.substr(4);
}

std::string compressedObject(const std::string& type, const std::string& stream, long unpacked,
                             const std::string& name)
{
    std::string named = name.empty() ? "" : datafileProperty("NAME", name);
    // The negated size tells Allegro that the object is compressed: 100 is written as 0xffffff9c.
    // It is not checked against the stream.
    return named + type + bigEndian32(static_cast<uint32_t>(stream.size())) + bigEndian32(static_cast<uint32_t>(-unpacked))
           + stream;
}

std::string lzssLiterals(const std::string& bytes)
{
    std::string stream;
    // Each flag byte covers up to eight items, and a set bit means a literal byte. Ten bytes
    // become 0xff, eight bytes, 0xff, two bytes.
    for (size_t at = 0; at < bytes.size(); at += 8)
        stream += '\xff' + bytes.substr(at, 8);
    return stream;
}

std::string packedObject(const std::string& type, const std::string& payload, const std::string& name)
{
    return compressedObject(type, lzssPacked(payload), static_cast<long>(payload.size()), name);
}

std::string packedFile(const std::string& datafile)
{
    // The plain "slh." is dropped because the packed magic takes its place; datafile must hold at
    // least those four bytes, or substr throws.
    return "slh!" + lzssPacked(datafile.substr(4));
}
