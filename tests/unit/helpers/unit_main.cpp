// Unit tests run without a display: Allegro's SYSTEM_NONE driver, memory
// bitmaps only, the game's 32-bit colour depth.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 2;
    set_color_depth(32);
    return RUN_ALL_TESTS();
}
