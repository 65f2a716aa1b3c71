// The built game directory as the tests check it against what the program
// expects: data.dat loaded once for a suite, its objects by index, sprites
// checked for a fringe of not-quite-mask pixels, and the animations named
// by a description file with their frames.
#ifndef GAME_DATA_H
#define GAME_DATA_H

#include <allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "damaged_files.h"  // gamePath

struct DatafileCloser {
    void operator()(DATAFILE* d) const { unload_datafile(d); }
};
using Datafile = std::unique_ptr<DATAFILE, DatafileCloser>;

int objectCount(const DATAFILE* d);

inline BITMAP* bitmapAt(const DATAFILE* d, int index)
{
    return static_cast<BITMAP*>(d[index].dat);
}

// Transparent pixels must be exactly the mask colour: a pinkish pixel that is
// not quite mask pink shows as a pink fringe around the sprite.
int pinkFringePixels(BITMAP* b);

// The game's data.dat, loaded once for the suite.
class MainDatafile : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static Datafile data;
};

struct Description {
    int frames = 0, speed = 0, first = 0, last = 0;
    std::string datafile;
};

// Reads an animation description: frame count, speed, datafile, loop bounds.
bool readDescription(const std::string& path, Description& d);

// The description anm (relative to the game directory) is sound and its
// datafile holds its frames, each a bitmap without a pink fringe.
void expectAnimation(const std::string& anm);

#endif
