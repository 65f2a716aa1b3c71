// What the game tells the desktop about its window. The icon it hands over
// in _NET_WM_ICON's own layout (width, height, then that many ARGB pixels,
// one size after another) holds the four sizes whole. The properties on a
// real window are checked by the end-to-end scenarios (expect-prop,
// expect-pid), which have a display.
#include <allegro.h>
#include <gtest/gtest.h>

#include <vector>

#include "ransomrun_icon_pixels.h"

namespace {

TEST(WindowIdentityTest, TheIconHoldsFourSquareSizesWholeInTheDesktopsLayout)
{
    const unsigned long* icon = ransomrun_icon_pixels;
    const size_t length = sizeof ransomrun_icon_pixels / sizeof *ransomrun_icon_pixels;
    std::vector<unsigned long> sizes;
    size_t at = 0;
    while (at + 2 <= length) {
        unsigned long w = icon[at], h = icon[at + 1];
        ASSERT_EQ(w, h) << "a square icon at " << at;
        ASSERT_LE(at + 2 + w * h, length) << "the " << w << " pixel icon runs past the end";
        int opaque = 0, clear = 0;
        for (size_t i = at + 2; i < at + 2 + w * h; i++) {
            ASSERT_LE(icon[i], 0xfffffffful) << "ARGB in 32 bits";
            opaque += (icon[i] >> 24) == 0xff;
            clear += (icon[i] >> 24) == 0;
        }
        EXPECT_GT(opaque, int(w * h / 4)) << w << " pixels: mostly see-through";
        EXPECT_GT(clear, 0) << w << " pixels: no see-through corner";
        sizes.push_back(w);
        at += 2 + w * h;
    }
    EXPECT_EQ(at, length) << "values left over after the last size";
    EXPECT_EQ(sizes, (std::vector<unsigned long>{16, 32, 48, 64}));
}

} // namespace
