/*
 * Checks the built game's datafile and animations. An animation is checked from its description
 * file to the datafile it names, then frame by frame, with the fatal assertions placed where a
 * later step would otherwise read something missing.
 */
#include "game_data.h"

#include <cstdio>

int objectCount(const DATAFILE* d)
{
    int n = 0;
    while (d[n].type != DAT_END)
        n++;
    return n;
}

int pinkFringePixels(BITMAP* b)
{
    int count = 0;
    const int mask = bitmap_mask_color(b);
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++) {
            int c = getpixel(b, x, y);
            // In true colour the mask is 255, 0, 255: a pixel of 250, 10, 250 counts as fringe, an
            // exact one does not.
            if (c != mask && getr(c) > 220 && getb(c) > 220 && getg(c) < 60)
                count++;
        }
    return count;
}

Datafile MainDatafile::data;

void MainDatafile::SetUpTestSuite()
{
    data.reset(load_datafile(gamePath("data.dat").c_str()));
}

void MainDatafile::TearDownTestSuite()
{
    data.reset();
}

bool readDescription(const std::string& path, Description& d)
{
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return false;
    char name[256] = "";
    // The width 255 leaves room for the terminator in name; a short or malformed file gives fewer
    // than five fields and so false.
    int read = std::fscanf(f, "%d %d %255s %d %d", &d.frames, &d.speed, name, &d.first, &d.last);
    std::fclose(f);
    d.datafile = name;
    return read == 5;
}

void expectAnimation(const std::string& anm)
{
    SCOPED_TRACE(anm);
    Description d;
    ASSERT_TRUE(readDescription(gamePath(anm), d)) << "cannot read " << anm;
    EXPECT_GE(d.frames, 1);
    EXPECT_GE(d.speed, 0);
    EXPECT_LE(0, d.first);
    EXPECT_LE(d.first, d.last);
    EXPECT_LT(d.last, d.frames);
    EXPECT_LE(d.datafile.size(), 48u) << "the game's path buffer";
    Datafile frames(load_datafile(gamePath(d.datafile).c_str()));
    ASSERT_NE(frames, nullptr) << "cannot load " << d.datafile;
    // Fatal, so the loop below cannot index past the datafile's end mark.
    ASSERT_GE(objectCount(frames.get()), d.frames);
    for (int i = 0; i < d.frames; i++) {
        ASSERT_EQ(frames.get()[i].type, DAT_BITMAP) << "frame " << i;
        EXPECT_EQ(pinkFringePixels(bitmapAt(frames.get(), i)), 0) << "frame " << i;
    }
}
