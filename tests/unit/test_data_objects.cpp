// The built game's data.dat against what the program expects of it: the
// sixteen objects with their types, and pictures, fonts and samples that fit
// where and how the game uses them.
#include <allegro.h>
#include <gtest/gtest.h>

#include "world/DataObjects.h"  // the objects by index name
#include "game_data.h"

using DataObjectsTest = MainDatafile;

TEST_F(DataObjectsTest, HoldsEveryObjectWithItsType)
{
    ASSERT_NE(data, nullptr) << "cannot load " << gamePath("data.dat");
    ASSERT_GE(objectCount(data.get()), 16);
    const int expected[16] = {
        DAT_SAMPLE, DAT_SAMPLE, DAT_SAMPLE, DAT_FONT,   DAT_FONT,   DAT_FONT,   DAT_BITMAP, DAT_BITMAP,
        DAT_BITMAP, DAT_MIDI,   DAT_SAMPLE, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP, DAT_BITMAP,
    };
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(data.get()[i].type, expected[i]) << "object " << i;
}

TEST_F(DataObjectsTest, PicturesFitWhereTheyAreDrawn)
{
    ASSERT_NE(data, nullptr);
    BITMAP* menu = bitmapAt(data.get(), BMP_MENU);
    EXPECT_EQ(menu->w, 800);
    EXPECT_EQ(menu->h, 600);
    // Item display marks sit 30 pixels apart.
    for (int i : {BMP_PLUS, BMP_MINUS}) {
        EXPECT_LE(bitmapAt(data.get(), i)->w, 30) << "object " << i;
        EXPECT_LE(bitmapAt(data.get(), i)->h, 30) << "object " << i;
    }
    // Story pictures hang 5 pixels below the top, above the caption at y 570.
    for (int i = BMP_STORY; i < BMP_MENU; i++) {
        EXPECT_LE(bitmapAt(data.get(), i)->w, 800) << "object " << i;
        EXPECT_LE(bitmapAt(data.get(), i)->h, 565) << "object " << i;
    }
    const int pictures[] = {BMP_PLUS,      BMP_MINUS,     BMP_BAR,       BMP_STORY,
                            BMP_STORY + 1, BMP_STORY + 2, BMP_STORY + 3, BMP_MENU};
    for (int i : pictures)
        EXPECT_EQ(bitmap_color_depth(bitmapAt(data.get(), i)), 32) << "object " << i;
    for (int i : {BMP_PLUS, BMP_MINUS, BMP_BAR})
        EXPECT_EQ(pinkFringePixels(bitmapAt(data.get(), i)), 0) << "object " << i;
}

TEST_F(DataObjectsTest, FontsAreMonoSoTheCallerChoosesTheColour)
{
    ASSERT_NE(data, nullptr);
    for (int i = FNT_HEADLINE; i <= FNT_COUNTDOWN; i++) {
        FONT* f = static_cast<FONT*>(data.get()[i].dat);
        EXPECT_TRUE(is_mono_font(f)) << "object " << i;
    }
    // Headline, small and countdown fonts in rising order of size.
    int headline = text_height(static_cast<FONT*>(data.get()[FNT_HEADLINE].dat));
    int small = text_height(static_cast<FONT*>(data.get()[FNT_SMALL].dat));
    int digits = text_height(static_cast<FONT*>(data.get()[FNT_COUNTDOWN].dat));
    EXPECT_LT(small, headline);
    EXPECT_LT(headline, digits);
}

TEST_F(DataObjectsTest, SamplesAreShortAndNotSilent)
{
    ASSERT_NE(data, nullptr);
    for (int i : {SND_BOOST, SND_LOSS, SND_CLICK, SND_GO}) {
        SAMPLE* s = static_cast<SAMPLE*>(data.get()[i].dat);
        EXPECT_GT(s->len, 0u) << "object " << i;
        EXPECT_LT(s->len, s->freq * 2u) << "object " << i << " lasts two seconds or more";
    }
}
