// Tiles: creation from the shared generator, crumbling, and clouds whose
// discs come from the tile's own seed.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "world/Tile.h"
#include "case_name.h"

namespace {

// Owns a 32-bit bitmap, cleared at once because a new bitmap's contents are undefined. 90 by 90
// holds a whole cloud drawn at 30, 30: offsets reach 29 and radii 24, so the discs span 6 to 83.
struct Canvas {
    BITMAP* bmp = create_bitmap_ex(32, 90, 90);
    Canvas() { clear_to_color(bmp, 0); }
    ~Canvas() { destroy_bitmap(bmp); }
    bool blank() const
    {
        for (int y = 0; y < bmp->h; y++)
            for (int x = 0; x < bmp->w; x++)
                if (getpixel(bmp, x, y) != 0)
                    return false;
        return true;
    }
    // Takes its bounds from this bitmap alone, which works because every Canvas has the same size.
    bool same(const Canvas& other) const
    {
        for (int y = 0; y < bmp->h; y++)
            for (int x = 0; x < bmp->w; x++)
                if (getpixel(bmp, x, y) != getpixel(other.bmp, x, y))
                    return false;
        return true;
    }
};

// The discs a cloud of this seed and life must show, drawn by hand.
void drawDiscs(BITMAP* bmp, int seed, int life, int x, int y)
{
    // Each disc takes four values in the order dx, dy, radius, grey, and that order must match the
    // tile's own. A smaller life draws a prefix of the same sequence, so life 1 shows just the
    // first disc of life 3.
    srand(seed);
    for (int i = 0; i < life; i++) {
        int dx = rand() % 30, dy = rand() % 30, radius = rand() % 5 + 20, grey = rand() % 20 + 230;
        circlefill(bmp, x + dx, y + dy, radius, makecol(grey, grey, grey));
    }
}

struct CreateCase {
    const char* name;
    unsigned char shape, behavour;
    int life;
    bool drawn;
};

std::ostream& operator<<(std::ostream& out, const CreateCase& c)
{
    return out << c.name;
}

class TileCreateTest : public testing::TestWithParam<CreateCase> {};

TEST_P(TileCreateTest, LifeDiscsAndOneGeneratorValue)
{
    const CreateCase& c = GetParam();
    // Works out the seed and the value after it in advance, then rewinds the generator so that
    // create meets the same sequence.
    srand(77);
    int expectedSeed = rand() % 5000;
    int next = rand();
    srand(77);
    Tile tile;
    tile.create(c.shape, c.behavour);
    // Has to come before the draw below, which reseeds the generator.
    EXPECT_EQ(next, rand());  // exactly one value taken
    EXPECT_EQ(expectedSeed, tile.retSeed());
    EXPECT_TRUE(tile.retActive());
    EXPECT_EQ(c.life, tile.retLife());

    Canvas drawn, expected;
    tile.draw(drawn.bmp, 30, 30);
    if (c.drawn)
        drawDiscs(expected.bmp, tile.retSeed(), c.life, 30, 30);
    EXPECT_TRUE(drawn.same(expected));
    // Without this, a cloud that drew nothing would be caught only by the comparison with the
    // hand-drawn discs; for the sky both canvases stay blank.
    EXPECT_EQ(c.drawn, !drawn.blank());
}

// Behavour 2 starts with a life of 2, behavour 1 with 3, and the sky has a life as well although
// it shows no discs.
const CreateCase TILES[] = {
    {"cloud", 1, 1, 3, true},
    {"crumbling cloud", 1, 2, 2, true},
    {"sky", 0, 1, 3, false},
};

INSTANTIATE_TEST_SUITE_P(Tile, TileCreateTest, testing::ValuesIn(TILES), CaseName());

TEST(TileTest, CrumblingCloudLosesItsLastDiscFirstThenVanishes)
{
    srand(5);
    Tile tile;
    tile.create(1, 2);
    tile.lifeDown();
    EXPECT_EQ(1, tile.retLife());
    EXPECT_EQ(1, tile.retShape());
    Canvas drawn, first;
    tile.draw(drawn.bmp, 30, 30);
    // The life went from 2 to 1, so the disc left is the first one of the tile's seed.
    drawDiscs(first.bmp, tile.retSeed(), 1, 30, 30);
    EXPECT_TRUE(drawn.same(first));

    // At life 0 the shape turns to 0 while the behavour stays 2; one more call leaves the life at
    // 0 rather than below it.
    tile.lifeDown();
    EXPECT_EQ(0, tile.retLife());
    EXPECT_EQ(0, tile.retShape());
    EXPECT_EQ(2, tile.retBehavour());
    tile.lifeDown();
    EXPECT_EQ(0, tile.retLife());
    Canvas none;
    tile.draw(none.bmp, 30, 30);
    EXPECT_TRUE(none.blank());
}

TEST(TileTest, OrdinaryCloudCountsDownToo)
{
    Tile tile;
    tile.create(1, 1);
    // Collects the life after each of three calls, 2, 1 and 0, before anything is checked.
    int lives[3];
    for (int& life : lives) {
        tile.lifeDown();
        life = tile.retLife();
    }
    EXPECT_EQ(2, lives[0]);
    EXPECT_EQ(1, lives[1]);
    EXPECT_EQ(0, lives[2]);
    EXPECT_EQ(0, tile.retShape());
}

TEST(TileTest, InactiveTileDrawsNothing)
{
    Tile tile;
    tile.create(1, 1);
    // init clears the active flag but keeps the shape, so the blank canvas comes from the flag and
    // not from a missing cloud.
    tile.init();
    EXPECT_FALSE(tile.retActive());
    EXPECT_EQ(1, tile.retShape());
    Canvas canvas;
    tile.draw(canvas.bmp, 30, 30);
    EXPECT_TRUE(canvas.blank());
}

TEST(TileTest, DrawingRepeatsAndReseedsTheGenerator)
{
    Tile tile;
    tile.create(1, 1);
    Canvas once, twice;
    tile.draw(once.bmp, 30, 30);
    // Taken between the two draws, since the second one reseeds the generator again.
    int after = rand();
    tile.draw(twice.bmp, 30, 30);
    EXPECT_TRUE(once.same(twice));
    srand(tile.retSeed());
    // Three discs of four values use up 12, so the value kept in after must be the 13th from the
    // tile's seed.
    for (int i = 0; i < 12; i++)
        rand();
    EXPECT_EQ(after, rand());
}

TEST(TileTest, SeedsStayBelow5000)
{
    srand(0);
    Tile tile;
    // Nothing is drawn in this loop, so the generator runs on from one create to the next instead
    // of being reseeded.
    for (int i = 0; i < 2000; i++) {
        tile.create(1, 1);
        ASSERT_GE(tile.retSeed(), 0);
        ASSERT_LT(tile.retSeed(), 5000);
    }
}

} // namespace
