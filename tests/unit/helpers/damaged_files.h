// Damaged copies of the game's files, made from the built game directory:
// each is cut short or has bits flipped (seeded, so a failure repeats), and
// each loader must refuse it or read it as it promises, never crash. What
// the damage tests of the datafile check, the level pictures, the map's item
// list and the animations share: reading and writing bytes, cuts and flips,
// the objects of an uncompressed datafile, and special files (a FIFO, links
// to endless devices) put in place of a game file.
#ifndef DAMAGED_FILES_H
#define DAMAGED_FILES_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "scratch_directory.h"

using Bytes = std::string;

std::string gamePath(const std::string& name);

Bytes readBytes(const std::string& path);

// Writes bytes to name in the process's scratch directory; returns the path.
std::string writeBytes(const std::string& name, const Bytes& bytes);

// Lengths to cut a file of size bytes to: the first few bytes one by one,
// then spread over the rest, always ending one byte short.
std::vector<size_t> cutLengths(size_t size, size_t singles, int spread, std::mt19937* random);

// One to four bits flipped between from and to.
Bytes flipped(Bytes bytes, size_t from, size_t to, std::mt19937* random);

// Runs each case in the game directory, as the game does: descriptions and
// item lists name their files relative to it.
class InGameDirectory : public testing::Test {
private:
    WorkingDirectory inside{GAME_DATA_DIR};
};

// Where each object of an uncompressed datafile starts (its properties
// first), where its payload starts, and its type.
struct ObjectSpan {
    size_t start, payload, end;
    std::string type;
};

uint32_t bigEndian(const Bytes& b, size_t at);

std::vector<ObjectSpan> objectSpans(const Bytes& b);

std::string bigEndianBytes(uint32_t v);

// The datafile with one more object at its end, its count raised.
Bytes withObjectAdded(const Bytes& file, const Bytes& object);

// A 2 by 1 run-length sprite of 32 bits: one run of two pixels, the row's end.
Bytes rleSpriteObject();

// Runs work in a child process, so that a loader that never returns is seen
// rather than waited for: the child's verdict, or -1 when it did not end
// within a minute (the work itself takes milliseconds) or crashed.
int verdictInChild(const std::function<bool()>& work);

// A FIFO with no writer (opening it for reading waits for one) and links to
// devices that never run dry.
struct SpecialFile {
    const char* name;
    const char* target;  // the link's target; null for a FIFO
};

std::ostream& operator<<(std::ostream& out, const SpecialFile& c);

// Makes name in the scratch directory as the kind of special file.
std::string makeSpecial(const SpecialFile& kind, const std::string& name);

// Each loader's case with every kind of special file (each unit's test file
// names it after itself and instantiates it with specialFileKinds()).
class SpecialFiles : public InGameDirectory, public testing::WithParamInterface<SpecialFile> {};
// The kinds, for each file's suite of special files to be instantiated with:
//   INSTANTIATE_TEST_SUITE_P(Kinds, FooSpecialFilesTest, specialFileKinds(), CaseName());
testing::internal::ParamGenerator<SpecialFile> specialFileKinds();

// Text files far larger than any description or item list are not read: a
// valid file padded with blanks past 64 KiB loads nothing.
class TextFileLimits : public InGameDirectory {};

#endif
