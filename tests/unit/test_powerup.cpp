// Items: the inclusive box test, collection, and the release of frames by
// the slot that holds them.
#include <allegro.h>
#include <gtest/gtest.h>

#include "world/Powerup.h"
#include "anim_fixture.h"
#include "case_name.h"

namespace {

// An item 40 wide and 10 high at (100, 100).
CAnim fortyWide()
{
    // Static, so the frame data is built on the first call and reused by later ones.
    static std::string data = makeFramesOfWidths("forty", {40});
    CAnim anim;
    anim.create(makeAnim("forty.anm", 1, 0, data, 0, 0).c_str());
    return anim;
}

struct BoxCase {
    const char* name;
    int bx, by, bw, bh;
    bool touches;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name instead
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const BoxCase& c)
{
    return out << c.name;
}

class PowerupItemBoxTest : public testing::TestWithParam<BoxCase> {};

TEST_P(PowerupItemBoxTest, InclusiveBounds)
{
    const BoxCase& c = GetParam();
    Powerup item;
    item.create(fortyWide(), 100, 100, 2);
    // A touch answers the item's kind, 2 here, and a miss answers 0. The touch also collects the
    // item, so the next line expects it inactive exactly when the box touched.
    EXPECT_EQ(c.touches ? 2 : 0, item.checkColWithBox(c.bx, c.by, c.bw, c.bh));
    EXPECT_EQ(!c.touches, item.retActive());
    item.init();
}

// The item covers x 100 to 140 and y 100 to 110, both ends included, so each edge has one case
// that just touches and one a pixel further that misses. In the last case bx + bw is 4294966600,
// more than a 32-bit int holds, and the box lies far to the right, so it must miss.
const BoxCase BOXES[] = {
    {"box at the right edge", 140, 100, 5, 5, true},  // x + w == bx
    {"box one past the right edge", 141, 100, 5, 5, false},
    {"box ending at the left edge", 90, 100, 10, 5, true},  // bx + bw == x
    {"box ending one before the left edge", 89, 100, 10, 5, false},
    {"box at the bottom edge", 100, 110, 5, 5, true},  // y + h == by
    {"box one below the bottom edge", 100, 111, 5, 5, false},
    {"box ending at the top edge", 100, 80, 5, 20, true},  // by + bh == y
    {"box ending one above the top edge", 100, 80, 5, 19, false},
    {"box whose right edge overflows", 2147483600, 100, 2147483000, 5, false},
};

INSTANTIATE_TEST_SUITE_P(Item, PowerupItemBoxTest, testing::ValuesIn(BOXES), CaseName());

TEST(PowerupItemTest, CollectedItemIsGoneForCollisionsMovesAndDrawing)
{
    Powerup item;
    item.create(fortyWide(), 0, 0, 0);
    EXPECT_EQ(0, item.checkColWithBox(0, 0, 1, 1));  // kind 0 answers 0...
    EXPECT_FALSE(item.retActive());                  // ...yet is collected
    BITMAP* target = create_bitmap_ex(32, 50, 20);
    // Colour 5 marks untouched pixels: if the collected item still drew itself, the pixel read
    // below would differ.
    clear_to_color(target, 5);
    item.draw(target, 0, 0);
    EXPECT_EQ(5, getpixel(target, 10, 5));
    item.retAnim().setSpeed(1);
    item.move();
    item.move();
    EXPECT_EQ(0, item.retAnim().retCurrentFrame());
    destroy_bitmap(target);
    item.init();
}

TEST(PowerupItemTest, DrawsAtItsLevelPositionLessTheCamera)
{
    Powerup item;
    item.create(fortyWide(), 130, 40, 1);
    BITMAP* target = create_bitmap_ex(32, 100, 60);
    clear_to_color(target, 5);
    // The item at (130, 40) less the camera at (100, 20) lands at (30, 20) on the target. Its
    // first column is transparent there, so the background shows at x = 30 and the item from x =
    // 31, while row 19 just above stays clear.
    item.draw(target, 100, 20);
    EXPECT_EQ(5, getpixel(target, 30, 20));  // the pink column
    EXPECT_NE(5, getpixel(target, 31, 20));
    EXPECT_EQ(5, getpixel(target, 31, 19));
    destroy_bitmap(target);
    item.init();
}

TEST(PowerupItemTest, UnloadedAnimationLeavesAPointSizedLiveItem)
{
    Powerup item;
    item.create(CAnim(), 50, 50, 3);
    EXPECT_TRUE(item.retActive());
    // With no frames the item has no size, only the point (50, 50). A box starting at 51 misses
    // it, and one from 45 with size 5 ends at 50 and touches. The miss has to come first, because
    // a touch collects the item.
    EXPECT_EQ(0, item.checkColWithBox(51, 50, 5, 5));
    EXPECT_EQ(3, item.checkColWithBox(45, 45, 5, 5));
}

TEST(PowerupItemTest, ResetOrReuseReleasesTheHeldFrames)
{
    Powerup item;
    item.create(fortyWide(), 0, 0, 1);
    ASSERT_TRUE(item.retAnim().retLoaded());
    item.create(fortyWide(), 0, 0, 2);  // the old frames go, the new stay
    EXPECT_TRUE(item.retAnim().retLoaded());
    // Resetting the slot unloads its frames and clears position and kind, so a lookup of frame 0
    // gives null afterwards.
    item.init();
    EXPECT_FALSE(item.retAnim().retLoaded());
    EXPECT_EQ(nullptr, item.retAnim().return_frame(0));
    EXPECT_EQ(0, item.retX());
    EXPECT_EQ(0, item.retKind());
    item.init();  // nothing left to release twice
}

} // namespace
