// The screen modes over displays of every size: the default window is the
// largest that fits within nine tenths of the display, the scale key goes
// round the windows that fit and back to 1, and the full screen is refused,
// with the reason, where the display's size is not known. (The window
// factors of the common displays, case by case, are in test_present.cpp.)
#include <allegro.h>
#include <gtest/gtest.h>

#include <set>

#include "shell/Present.h"
#include "shell/ScreenMode.h"

namespace {

bool fits(int factor, int w, int h)
{
    return PAGE_W * factor <= w && PAGE_H * factor <= h;
}

TEST(ScreenModeTest, TheDefaultIsTheLargestWindowWithinNineTenthsOfTheDisplay)
{
    for (int w = 600; w <= 6000; w += 53)
        for (int h = 400; h <= 4000; h += 47) {
            int factor = fittingWindowScale(w, h);
            ASSERT_GE(factor, 1) << w << "x" << h;
            ASSERT_LE(factor, LARGEST_WINDOW_SCALE) << w << "x" << h;
            if (factor > 1) {
                ASSERT_TRUE(fits(factor, w * 9 / 10, h * 9 / 10)) << w << "x" << h;
            }
            if (factor < LARGEST_WINDOW_SCALE) {
                ASSERT_FALSE(fits(factor + 1, w * 9 / 10, h * 9 / 10)) << w << "x" << h;
            }
        }
}

// From any factor the key visits every window that fits the display whole,
// and no other, one after the other: from one of them, as many presses as
// there are bring it back.
TEST(ScreenModeTest, TheScaleKeyGoesRoundTheWindowsThatFit)
{
    for (int w = 600; w <= 6000; w += 53)
        for (int h = 400; h <= 4000; h += 47)
            for (int start = 1; start <= LARGEST_WINDOW_SCALE; start++) {
                std::set<int> visited, fitting = {1};
                for (int f = 2; f <= LARGEST_WINDOW_SCALE; f++)
                    if (fits(f, w, h))
                        fitting.insert(f);
                int factor = start;
                for (int press = 0; press < LARGEST_WINDOW_SCALE; press++) {
                    factor = nextWindowScale(factor, w, h);
                    visited.insert(factor);
                    if (press + 1 == int(fitting.size()) && fitting.count(start)) {
                        ASSERT_EQ(factor, start) << w << "x" << h << " from " << start;
                    }
                }
                ASSERT_EQ(visited, fitting) << w << "x" << h << " from " << start;
            }
}

// Without a display (as here) neither the desktop's size nor its monitors
// are known: no full screen of a guessed size is tried.
TEST(ScreenModeTest, TheFullScreenOfAnUnknownDisplayIsRefusedWithTheReason)
{
    int w = -1, h = -1;
    ASSERT_FALSE(displaySize(&w, &h));
    EXPECT_NE(setScreenMode(true, 1), 0);
    EXPECT_STREQ(allegro_error, "the display's size is not known");
}

} // namespace
