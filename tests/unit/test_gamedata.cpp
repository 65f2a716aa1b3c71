// Checks the built game directory against what the program expects of it:
// the sixteen objects of data.dat with their types and sizes, the four level
// pictures, and the item animations named by anims.txt with their frames.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "shell/RaceView.h"
#include "shell/main.h"

namespace {

std::string gamePath(const std::string& name)
{
    return std::string(GAME_DATA_DIR) + "/" + name;
}

struct DatafileCloser {
    void operator()(DATAFILE* d) const { unload_datafile(d); }
};
using Datafile = std::unique_ptr<DATAFILE, DatafileCloser>;

int objectCount(const DATAFILE* d)
{
    int n = 0;
    while (d[n].type != DAT_END)
        n++;
    return n;
}

BITMAP* bitmapAt(const DATAFILE* d, int index)
{
    return static_cast<BITMAP*>(d[index].dat);
}

// Transparent pixels must be exactly the mask colour: a pinkish pixel that is
// not quite mask pink shows as a pink fringe around the sprite.
int pinkFringePixels(BITMAP* b)
{
    int count = 0;
    const int mask = bitmap_mask_color(b);
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++) {
            int c = getpixel(b, x, y);
            if (c != mask && getr(c) > 220 && getb(c) > 220 && getg(c) < 60)
                count++;
        }
    return count;
}

class MainDatafile : public testing::Test {
protected:
    static void SetUpTestSuite() { data.reset(load_datafile(gamePath("data.dat").c_str())); }
    static void TearDownTestSuite() { data.reset(); }
    static Datafile data;
};
Datafile MainDatafile::data;

TEST_F(MainDatafile, HoldsEveryObjectWithItsType)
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

TEST_F(MainDatafile, PicturesFitWhereTheyAreDrawn)
{
    ASSERT_NE(data, nullptr);
    BITMAP* menu = bitmapAt(data.get(), 15);
    EXPECT_EQ(menu->w, 800);
    EXPECT_EQ(menu->h, 600);
    // Item display marks sit 30 pixels apart.
    for (int i : {6, 7}) {
        EXPECT_LE(bitmapAt(data.get(), i)->w, 30) << "object " << i;
        EXPECT_LE(bitmapAt(data.get(), i)->h, 30) << "object " << i;
    }
    // Story pictures hang 5 pixels below the top, above the caption at y 570.
    for (int i = 11; i <= 14; i++) {
        EXPECT_LE(bitmapAt(data.get(), i)->w, 800) << "object " << i;
        EXPECT_LE(bitmapAt(data.get(), i)->h, 565) << "object " << i;
    }
    for (int i : {6, 7, 8, 11, 12, 13, 14, 15})
        EXPECT_EQ(bitmap_color_depth(bitmapAt(data.get(), i)), 32) << "object " << i;
    for (int i : {6, 7, 8})
        EXPECT_EQ(pinkFringePixels(bitmapAt(data.get(), i)), 0) << "object " << i;
}

TEST_F(MainDatafile, FontsAreMonoSoTheCallerChoosesTheColour)
{
    ASSERT_NE(data, nullptr);
    for (int i = 3; i <= 5; i++) {
        FONT* f = static_cast<FONT*>(data.get()[i].dat);
        EXPECT_TRUE(is_mono_font(f)) << "object " << i;
    }
    // Headline, small and countdown fonts in rising order of size.
    int headline = text_height(static_cast<FONT*>(data.get()[3].dat));
    int small = text_height(static_cast<FONT*>(data.get()[4].dat));
    int digits = text_height(static_cast<FONT*>(data.get()[5].dat));
    EXPECT_LT(small, headline);
    EXPECT_LT(headline, digits);
}

TEST_F(MainDatafile, SamplesAreShortAndNotSilent)
{
    ASSERT_NE(data, nullptr);
    for (int i : {0, 1, 2, 10}) {
        SAMPLE* s = static_cast<SAMPLE*>(data.get()[i].dat);
        EXPECT_GT(s->len, 0u) << "object " << i;
        EXPECT_LT(s->len, s->freq * 2u) << "object " << i << " lasts two seconds or more";
    }
}

// A level picture: 400 by 20 cells with a finish line (a black pixel).
TEST(LevelPictures, AreFullSizeWithAFinishLine)
{
    for (int n = 1; n <= 4; n++) {
        std::string path = gamePath("map" + std::to_string(n) + ".bmp");
        BITMAP* level = load_bitmap(path.c_str(), nullptr);
        ASSERT_NE(level, nullptr) << "cannot load " << path;
        EXPECT_EQ(level->w, 400) << path;
        EXPECT_EQ(level->h, 20) << path;
        bool finish = false;
        for (int x = 0; x < level->w && !finish; x++)
            for (int y = 0; y < level->h && !finish; y++) {
                int c = getpixel(level, x, y);
                finish = getr(c) == 0 && getg(c) == 0 && getb(c) == 0;
            }
        EXPECT_TRUE(finish) << path << " has no finish line";
        destroy_bitmap(level);
    }
}

struct Description {
    int frames = 0, speed = 0, first = 0, last = 0;
    std::string datafile;
};

// Reads an animation description: frame count, speed, datafile, loop bounds.
bool readDescription(const std::string& path, Description& d)
{
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return false;
    char name[256] = "";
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
    ASSERT_GE(objectCount(frames.get()), d.frames);
    for (int i = 0; i < d.frames; i++) {
        ASSERT_EQ(frames.get()[i].type, DAT_BITMAP) << "frame " << i;
        EXPECT_EQ(pinkFringePixels(bitmapAt(frames.get(), i)), 0) << "frame " << i;
    }
}

TEST(Animations, ItemListNamesFiveLoadableAnimations)
{
    FILE* list = std::fopen(gamePath("anims.txt").c_str(), "rt");
    ASSERT_NE(list, nullptr);
    int count = 0;
    ASSERT_EQ(std::fscanf(list, "%d", &count), 1);
    EXPECT_GE(count, 5);
    for (int i = 0; i < count && i < 20; i++) {
        char name[50] = "";
        ASSERT_EQ(std::fscanf(list, "%49s", name), 1) << "name " << i + 1;
        expectAnimation(name);
    }
    std::fclose(list);
}

TEST(Animations, CharactersHaveRunningCyclesOfTheirBoxSize)
{
    struct Character {
        const char* anm;
        int minFrames, w, h;
    };
    const Character characters[] = {
        {"animations/pirate.anm", 6, PIRATE_WIDTH, PIRATE_HEIGHT},
        {"animations/lep.anm", 4, LEP_WIDTH, LEP_HEIGHT},
    };
    for (const Character& c : characters) {
        expectAnimation(c.anm);
        Description d;
        ASSERT_TRUE(readDescription(gamePath(c.anm), d));
        EXPECT_GE(d.frames, c.minFrames) << c.anm;
        Datafile frames(load_datafile(gamePath(d.datafile).c_str()));
        ASSERT_NE(frames, nullptr);
        for (int i = 0; i < d.frames; i++) {
            EXPECT_EQ(bitmapAt(frames.get(), i)->w, c.w) << c.anm << " frame " << i;
            EXPECT_EQ(bitmapAt(frames.get(), i)->h, c.h) << c.anm << " frame " << i;
        }
    }
}

} // namespace

// Every text in both languages stays on the screen, and the item display's
// labels end before the bars at x 650.
TEST_F(MainDatafile, EveryPhraseFitsWhereItIsDrawn)
{
    ASSERT_NE(data, nullptr);
    struct Place { int phrase; int font; int left; int right; };  // centred when left < 0
    const Place places[] = {
        {0, 3, -1, 800}, {1, 3, -1, 800}, {2, 3, -1, 800},        // main menu entries
        {4, 3, -1, 800}, {5, 3, -1, 800}, {7, 3, -1, 800}, {8, 3, -1, 800},  // item messages
        {10, 3, -1, 800}, {11, 3, -1, 800}, {15, 3, -1, 800},      // level headlines
        {16, 3, -1, 800}, {17, 3, -1, 800}, {18, 3, -1, 800},      // in-game menu
        {22, 3, -1, 800}, {23, 3, -1, 800}, {12, 4, -1, 800},      // victory, prompts
        {19, 4, 30, 800}, {20, 4, 650, 800}, {21, 4, 650, 800},    // menu hint and credits
        {6, 4, 550, 650}, {9, 4, 550, 650},                        // item display labels
    };
    initPhrases();
    for (char (*table)[150] : {english, french}) {
        for (const Place& place : places) {
            const char* text = table[place.phrase];
            int width = text_length(static_cast<FONT*>(data.get()[place.font].dat), text);
            int left = place.left < 0 ? 400 - width / 2 : place.left;
            EXPECT_LE(left + width, place.right) << "\"" << text << "\" is " << width << " wide";
            EXPECT_GE(left, 0) << "\"" << text << "\"";
        }
        char headsUp[200];
        std::snprintf(headsUp, sizeof headsUp, "%s %d / %d %s", table[13], 1756, 1756, table[14]);
        EXPECT_LE(11 + text_length(static_cast<FONT*>(data.get()[4].dat), headsUp), 550)
            << "the heads-up line runs into the item display";
    }
}

// The captions, in both languages, stay on the screen and clear of the
// designed texts shown with them: the level's number above the countdown's
// headline, "Paused" below its digits and above the progress strip.
TEST_F(MainDatafile, CaptionsFitWhereTheyAreDrawn)
{
    ASSERT_NE(data, nullptr);
    FONT* headline = static_cast<FONT*>(data.get()[3].dat);
    FONT* digits = static_cast<FONT*>(data.get()[5].dat);
    const int countdownHeadlineY = 270, digitsY = 300, itemMessageY = 100;
    initPhrases();
    for (char (*table)[150] : {english, french}) {
        phrases = table;
        char level[40];
        std::snprintf(level, sizeof level, caption(CAPTION_LEVEL), 4);
        for (const char* text : {static_cast<const char*>(level), caption(CAPTION_PAUSED)}) {
            int width = text_length(headline, text) + 1;
            EXPECT_LE(width, 800) << "\"" << text << "\" is " << width << " wide";
        }
        EXPECT_GE(RaceViewPlace::LEVEL_Y, itemMessageY + text_height(headline));
        EXPECT_LE(RaceViewPlace::LEVEL_Y + 1 + text_height(headline), countdownHeadlineY);
        EXPECT_GE(RaceViewPlace::PAUSED_Y, digitsY + text_height(digits));
        EXPECT_LE(RaceViewPlace::PAUSED_Y + 1 + text_height(headline), RaceViewPlace::STRIP_TOP - 3);
    }
    phrases = english;
}
