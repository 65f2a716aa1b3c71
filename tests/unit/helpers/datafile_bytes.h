// Datafile bytes built by hand, laid out as Allegro 4 reads them: big-endian
// words, "slh." (not packed) and "ALL.", the count of objects, and each
// object as its properties, its four-letter type and its chunk (the stored
// and the unpacked size, then the payload). Tests that damage a file build
// its bytes here and change the part they name. Packed files and compressed
// objects are packed by Allegro's own packer, as its dat tool packs them.
#ifndef DATAFILE_BYTES_H
#define DATAFILE_BYTES_H

#include <cstdint>
#include <string>
#include <vector>

std::string bigEndian32(uint32_t value);
std::string bigEndian16(int value);
std::string littleEndian32(uint32_t value);
std::string littleEndian16(int value);

// A property: "prop", its type, its size (declared, when given, in the place
// of the text's own) and its text.
std::string datafileProperty(const std::string& type, const std::string& text, long declared = -1);

// An object: its name property when named, its type, its chunk's sizes and
// its payload.
std::string datafileObject(const std::string& type, const std::string& payload, const std::string& name = "");

// A level of objects, the file's own or a nested datafile's: the count, then
// each object.
std::string datafileObjects(const std::vector<std::string>& objects);

// A whole datafile, not packed.
std::string datafileBytes(const std::vector<std::string>& objects);

// Bytes as Allegro's LZSS packer packs them (a packed file after its magic,
// a compressed object's chunk after its sizes).
std::string lzssPacked(const std::string& bytes);

// Bytes as an LZSS stream of literals only: a flag byte before each eight.
std::string lzssLiterals(const std::string& bytes);

// A compressed object: its chunk's stored size is the stream's, its unpacked
// size is negative; packedObject packs the payload as dat -c1 does.
std::string compressedObject(const std::string& type, const std::string& stream, long unpacked,
                             const std::string& name = "");
std::string packedObject(const std::string& type, const std::string& payload, const std::string& name = "");

// A whole datafile (bytes starting "slh.") packed as dat -c2 packs it:
// "slh!", then the rest packed.
std::string packedFile(const std::string& datafile);

// A bitmap's payload at 32 bits (stored as 24-bit pixels), every pixel the
// same bytes; and the bitmap object.
std::string bitmapPayload(int w, int h, char fill = '\x40');
std::string bitmapObject(int w, int h, const std::string& name = "");

// A sample's payload: 8 or 16 bits, one or two channels (stereo is a
// negative depth), 11025 frames a second, the given number of frames of a
// square wave; 16-bit values are little-endian.
std::string samplePayload(int bits, int channels, int frames);

#endif
