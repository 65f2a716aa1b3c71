// The level: the colour code and scan order of the loader, the item list
// (damaged ones too), point and item queries, drawing, level pictures in
// every file format, and items of one animation sharing one loaded copy of
// its frames (a level of many large items costs one copy, each item still
// plays on its own, and a restart gives the level's frames back).
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "world/Map.h"
#include "level_fixture.h"
#include "anim_fixture.h"
#include "case_name.h"
#include "damaged_files.h"
#include "run_program.h"
#include "game_data.h"
#include "resident_memory.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with this macro. The sanitizer pads allocations and holds
// freed blocks back for a while, so resident memory says little about what the level holds; the
// memory limits further down are left out under it.
#define SHARING_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature instead. The test is nested because a compiler that lacks
// __has_feature could not parse the call in the same condition.
#define SHARING_SANITIZED 1
#endif
#endif

namespace {

// One item animation per list rank, each a single 40x10 frame.
const std::vector<std::string>& itemAnims()
{
    // Filled by the first caller and kept for the rest of the process, so every test names the
    // same five paths. Callers index it from 0: entry k - 1 is item animation k.
    static std::vector<std::string> anims;
    if (anims.empty()) {
        // All five animations are built on the same frame data and differ only in file name.
        std::string data = makeFramesOfWidths("item", {40});
        for (int i = 1; i <= 5; i++)
            anims.push_back(makeAnim("item" + std::to_string(i) + ".anm", 1, 0, data, 0, 0));
    }
    return anims;
}

std::string fullList()
{
    // The text "5" is the count the list announces. The order of the names matters: green items
    // take the first name, then red, cyan, magenta and yellow.
    return makeList("full.txt", "5", itemAnims());
}

// A white level picture of w by h pixels.
struct Picture {
    // Owned by the struct and freed by its destructor. Hand a Picture on by reference or pointer:
    // a copy would free the same bitmap twice.
    BITMAP* bmp;
    // The default size is one pixel for each cell of a full level, 400 columns by 20 rows. The
    // depth is fixed at 32 bits so that a painted colour is read back exactly.
    Picture(int w = 400, int h = 20) : bmp(create_bitmap_ex(32, w, h))
    {
        // Allegro does not clear a new bitmap, and leftover pixels could spell clouds, items or a
        // finish line. White reads as sky, so each test starts from an empty level.
        clear_to_color(bmp, makecol32(255, 255, 255));
    }
    ~Picture() { destroy_bitmap(bmp); }
    // Allegro's putpixel clips, so a point outside the picture is dropped without a word and the
    // test sees plain sky there.
    void paint(int x, int y, int r, int g, int b) { putpixel(bmp, x, y, makecol32(r, g, b)); }
};

// A failed load is reported with EXPECT, since ASSERT cannot be used in a function that returns a
// value. The caller therefore gets a map either way and goes on.
std::unique_ptr<Map> loadedMap(const Picture& picture, const std::string& list)
{
    std::unique_ptr<Map> map(new Map);
    EXPECT_TRUE(map->create(picture.bmp, list.c_str()));
    return map;
}

// One row of the colour table: the colour painted into a single cell and what the loader has to
// make of it.
struct ColourCase {
    const char* name;
    int r, g, b;
    int shape, behavour;  // of the tile at (3, 4)
    int kind;             // of the item placed, -1 for none
};

// GoogleTest prints a parameter through this operator when a case fails; without it the report
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ColourCase& c)
{
    return out << c.name;
}

// The first nine rows are the whole colour code, the rest are near misses. Together they pin an
// exact comparison: a loader with even one step of tolerance would turn (0, 0, 149) into a
// crumbling cloud. Item and finish colours leave shape 0 and behaviour 1 in their cell, the same
// as sky.
const ColourCase COLOUR_CODES[] = {
    {"white is sky", 255, 255, 255, 0, 1, -1},
    {"blue is a cloud", 0, 0, 255, 1, 1, -1},
    {"dark blue is a crumbling cloud", 0, 0, 150, 1, 2, -1},
    {"black is the finish line", 0, 0, 0, 0, 1, -1},
    {"green is a speed boost", 0, 255, 0, 0, 1, ITEM_SPEED_UP},
    {"red is a speed loss", 255, 0, 0, 0, 1, ITEM_SPEED_DOWN},
    {"cyan is a jump boost", 0, 255, 255, 0, 1, ITEM_JUMP_UP},
    {"magenta is a jump loss", 255, 0, 255, 0, 1, ITEM_JUMP_DOWN},
    {"yellow is a decoy", 255, 255, 0, 0, 1, ITEM_DECOY},
    // one component off: sky
    {"dark blue 149 is sky", 0, 0, 149, 0, 1, -1},
    {"dark blue 151 is sky", 0, 0, 151, 0, 1, -1},
    {"blue with red 1 is sky", 1, 0, 255, 0, 1, -1},
    {"blue 254 is sky", 0, 0, 254, 0, 1, -1},
    {"white with red 254 is sky", 254, 255, 255, 0, 1, -1},
    {"green 254 is sky", 0, 254, 0, 0, 1, -1},
    {"magenta with green 1 is sky", 255, 1, 255, 0, 1, -1},
    {"yellow with blue 1 is sky", 255, 255, 1, 0, 1, -1},
    {"black with blue 1 is sky", 0, 0, 1, 0, 1, -1},
    {"black with every component 1 is sky", 1, 1, 1, 0, 1, -1},
};

// Runs the test once for each row of the colour table.
class MapColourCodeTest : public testing::TestWithParam<ColourCase> {};

// Paints one cell of an otherwise white level and checks all that a colour can set: the tile, the
// item and the finish line.
TEST_P(MapColourCodeTest, CellFromExactColour)
{
    const ColourCase& c = GetParam();
    Picture picture;
    picture.paint(3, 4, c.r, c.g, c.b);
    std::unique_ptr<Map> map = loadedMap(picture, fullList());
    EXPECT_EQ(c.shape, map->retTile(3, 4)->retShape());
    EXPECT_EQ(c.behavour, map->retTile(3, 4)->retBehavour());
    // The comparison is >= 0 and not > 0 because 0 is a valid item kind; only -1 stands for no
    // item.
    EXPECT_EQ(c.kind >= 0 ? 1 : 0, map->retPowerupCount());
    if (c.kind >= 0) {
        EXPECT_EQ(c.kind, map->retPowerup(0)->retKind());
        // An item sits one cell up and left of its pixel: column 3 gives 3 * 30 - 30 = 60, and row
        // 4 gives 4 * 30 - 30 = 90.
        EXPECT_EQ(60, map->retPowerup(0)->retX());
        EXPECT_EQ(90, map->retPowerup(0)->retY());
        EXPECT_TRUE(map->retPowerup(0)->retAnim().retLoaded());
    }
    // The finish line is the left edge of the black column, 3 * 30 = 90, without the shift of one
    // cell that items get. Any colour but pure black leaves it at 0.
    EXPECT_EQ(c.r == 0 && c.g == 0 && c.b == 0 ? 90 : 0, map->retFinishPos());
}

INSTANTIATE_TEST_SUITE_P(Map, MapColourCodeTest, testing::ValuesIn(COLOUR_CODES), CaseName());

TEST(MapTest, FinishLineIsTheRightmostBlackColumnWhateverItsRow)
{
    // Column 50 holds one black pixel in the top row, column 10 two in other rows. The answer is
    // 50 * 30 = 1500, so neither the row nor the number of black pixels in a column counts.
    Picture picture;
    picture.paint(50, 0, 0, 0, 0);
    picture.paint(10, 19, 0, 0, 0);
    picture.paint(10, 2, 0, 0, 0);
    EXPECT_EQ(1500, loadedMap(picture, "")->retFinishPos());
    // With no black pixel at all the position is 0, which is also what a black pixel in column 0
    // would give.
    Picture none;
    EXPECT_EQ(0, loadedMap(none, "")->retFinishPos());
}

TEST(MapTest, ItemsSitOneCellUpAndLeftInScanOrder)
{
    // Three items: S in column 0 row 0, J in column 7 row 1, s in column 7 row 3. The loader scans
    // down each column before it goes to the next, so they take slots 0, 1 and 2 in that order.
    Picture picture;
    paintSymbols(picture.bmp, 0, {"S",
                                  ".......J",
                                  "",
                                  ".......s"});
    std::unique_ptr<Map> map = loadedMap(picture, fullList());
    ASSERT_EQ(3, map->retPowerupCount());
    // An item from the first row or column lands off the level at -30 and is still placed and
    // counted.
    EXPECT_EQ(-30, map->retPowerup(0)->retX());
    EXPECT_EQ(-30, map->retPowerup(0)->retY());
    EXPECT_EQ(3, map->retPowerup(1)->retKind());  // column 7, row 1 before row 3
    // Column 7 gives 7 * 30 - 30 = 180, row 3 gives 3 * 30 - 30 = 60.
    EXPECT_EQ(180, map->retPowerup(2)->retX());
    EXPECT_EQ(60, map->retPowerup(2)->retY());
    // The item's own cell stays sky, so an item never makes its cell solid.
    EXPECT_EQ(0, map->retTile(7, 3)->retShape());
}

TEST(MapTest, AtMost99ItemsLiveTheFirstInScanOrder)
{
    // Pixel i goes to column i / 20, row i % 20, which is the loader's scan order, so pixel i is
    // also the item with number i.
    Picture picture;
    for (int i = 0; i < 120; i++)
        picture.paint(i / 20, i % 20, 0, 255, 0);
    std::unique_ptr<Map> map = loadedMap(picture, fullList());
    EXPECT_EQ(99, map->retPowerupCount());
    // Item 98 is the last one counted: column 98 / 20 = 4 gives x 90, row 98 % 20 = 18 gives y
    // 510.
    EXPECT_EQ(30 * (98 / 20) - 30, map->retPowerup(98)->retX());
    EXPECT_EQ(30 * (98 % 20) - 30, map->retPowerup(98)->retY());
    // Slot 99 holds the last one met, never counted.
    EXPECT_EQ(30 * 5 - 30, map->retPowerup(99)->retX());
    // The last pixel painted is number 119, in column 5 and row 19, hence x 120 and y 540. Slot 99
    // can be read although the count stops at 99.
    EXPECT_EQ(30 * 19 - 30, map->retPowerup(99)->retY());
    map->init();  // every slot's frames released exactly once
    EXPECT_FALSE(map->retPowerup(99)->retAnim().retLoaded());
    EXPECT_FALSE(map->retPowerup(0)->retAnim().retLoaded());
}

// One item list and what it yields. The two numbers differ because the announced count decides
// which items are placed, while the names actually found decide which of them get frames.
struct ListCase {
    const char* name;
    std::string text;  // NAMEk stands for item animation k
    int items;         // placed, one pixel of each of the five item colours
    int loaded;        // of those, with a loaded animation
};

std::ostream& operator<<(std::ostream& out, const ListCase& c)
{
    return out << c.name;
}

// Runs the test once for each list.
class MapItemListTest : public testing::TestWithParam<ListCase> {};

// Writes the list to a file with the real animation paths put in, then loads a level that has one
// item of each colour.
TEST_P(MapItemListTest, ReadsWithinItsLimits)
{
    std::string text = GetParam().text;
    for (int k = 5; k >= 1; k--) {
        std::string key = "NAME" + std::to_string(k);
        // Replaces every occurrence of the key. The loop ends only because the path put in does
        // not contain the key itself.
        for (size_t at; (at = text.find(key)) != std::string::npos;)
            text.replace(at, key.size(), itemAnims()[k - 1]);
    }
    std::string path = fixturePath("list.txt");
    writeText(path, text);
    Picture picture;
    const int colours[5][3] = {{0, 255, 0}, {255, 0, 0}, {0, 255, 255}, {255, 0, 255}, {255, 255, 0}};
    // The colours stand in list order from the left, so a list that serves n items places those in
    // columns 0 to n - 1.
    for (int i = 0; i < 5; i++)
        picture.paint(i, 5, colours[i][0], colours[i][1], colours[i][2]);
    std::unique_ptr<Map> map = loadedMap(picture, path);
    EXPECT_EQ(GetParam().items, map->retPowerupCount());
    // An item whose name was missing or unusable still counts as placed, so the frames are counted
    // separately.
    int loaded = 0;
    for (int i = 0; i < map->retPowerupCount(); i++)
        loaded += map->retPowerup(i)->retAnim().retLoaded();
    EXPECT_EQ(GetParam().loaded, loaded);
    // Items beyond the announced count are left out, and their cells have to read as sky.
    for (int i = map->retPowerupCount(); i < 5; i++)
        EXPECT_EQ(0, map->retTile(i, 5)->retShape());
}

// The announced count is held between 0 and 5: -3 places nothing, and 99999999999, which does not
// fit an int, places all five. With 4 announced and two names given, four items are placed and two
// have frames. The 300-character name must use up exactly one place: if it were read in pieces,
// NAME2 and NAME3 would slip to later items, and the case would not end with 3 placed and 2
// loaded.
INSTANTIATE_TEST_SUITE_P(
    Map, MapItemListTest,
    testing::Values(ListCase{"full", "5 NAME1 NAME2 NAME3 NAME4 NAME5", 5, 5},
                    ListCase{"two names", "2 NAME1 NAME2", 2, 2},
                    ListCase{"shorter than announced", "4 NAME1 NAME2", 4, 2},
                    ListCase{"negative count", "-3 NAME1", 0, 0},
                    ListCase{"huge count", "99999999999 NAME1 NAME2 NAME3", 5, 3},
                    ListCase{"count not a number", "five NAME1", 0, 0},
                    ListCase{"empty file", "", 0, 0},
                    ListCase{"long name skipped whole",
                             "3 " + std::string(300, 'q') + " NAME2 NAME3", 3, 2}),
    CaseName());

// Puts a good animation under a path of exactly 49 characters, then names it with four characters
// too many. It loads only if the reader cuts the name at 49.
TEST(MapTest, ListNamesAreCutTo49Characters)
{
    std::string anim = fixturePath("c");
    // The length of the fixture directory is not known beforehand, so the name is padded to 45
    // characters; ".anm" then brings it to 49.
    while (anim.size() < 45)
        anim += "c";
    anim += ".anm";
    // Stops the test where the fixture directory alone is too long for the padding to reach
    // exactly 49.
    ASSERT_EQ(49u, anim.size());
    // Overwrites, so that a copy left by an earlier run does not make the call throw.
    std::filesystem::copy_file(itemAnims()[0], anim, std::filesystem::copy_options::overwrite_existing);
    Picture picture;
    picture.paint(1, 1, 0, 255, 0);
    picture.paint(2, 1, 255, 0, 0);
    std::unique_ptr<Map> map =
        loadedMap(picture, makeList("cut.txt", "2", {anim + "TAIL", itemAnims()[1]}));
    ASSERT_EQ(2, map->retPowerupCount());
    EXPECT_TRUE(map->retPowerup(0)->retAnim().retLoaded());
    // The second name proves that the cut-off "TAIL" was thrown away. Taken as a name of its own,
    // it would have pushed the real second name out of place.
    EXPECT_TRUE(map->retPowerup(1)->retAnim().retLoaded());
}

TEST(MapTest, PicturesAreReadOnlyUpTo400By20)
{
    // Larger than a level in both directions, with marks just inside and just outside: (399, 19)
    // is the last cell that counts, column 400 and row 20 are the first that do not.
    Picture wide(450, 30);
    wide.paint(399, 19, 0, 0, 255);
    wide.paint(400, 0, 0, 0, 255);
    wide.paint(5, 20, 0, 0, 0);
    std::unique_ptr<Map> map = loadedMap(wide, "");
    EXPECT_EQ(1, map->retTile(399, 19)->retShape());
    // The black pixel in row 20 would have put the finish line at 5 * 30 = 150.
    EXPECT_EQ(0, map->retFinishPos());

    // The opposite case: every pixel is a cloud, so a cell beyond column 99 or row 9 shows whether
    // the loader read past the picture or left sky.
    Picture small(100, 10);
    clear_to_color(small.bmp, makecol32(0, 0, 255));
    map = loadedMap(small, "");
    EXPECT_EQ(1, map->retTile(99, 9)->retShape());
    EXPECT_EQ(0, map->retTile(100, 0)->retShape());
    EXPECT_EQ(0, map->retTile(0, 10)->retShape());
}

TEST(MapTest, PointQueries)
{
    // Clouds in three corners of the level, so the queries can step over its edges.
    Picture picture;
    picture.paint(0, 0, 0, 0, 255);
    picture.paint(399, 0, 0, 0, 255);
    picture.paint(399, 19, 0, 0, 255);
    std::unique_ptr<Map> map = loadedMap(picture, "");
    // A cell is 30 pixels wide, and coordinates are divided with C++ rounding toward zero: -29 /
    // 30 is 0 and still hits the first cell, -30 / 30 is -1 and misses. On the far side 11999 / 30
    // is 399, the last column, and 12000 / 30 is 400, outside. The last entry is the smallest int,
    // written as a difference because 2147483648 does not fit an int.
    const struct {
        int x, y;
        bool solid;
    } cases[] = {{0, 0, true},      {-1, 0, true},      {-29, -29, true}, {-30, 0, false},
                 {0, -30, false},   {11999, 0, true},   {12000, 0, false}, {11999, 599, true},
                 {11999, 600, false}, {30, 0, false},   {-2147483647 - 1, 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.solid, map->checkColWithPoint(c.x, c.y) != nullptr) << c.x << "," << c.y;
    // 29 / 30 is 0, so the last pixel of the cell answers with the same tile as its first.
    EXPECT_EQ(map->retTile(0, 0), map->checkColWithPoint(29, 29));
    // This cell has been hit four times by now, three times in the table and once just above, and
    // its life has not moved.
    EXPECT_EQ(3, map->retTile(0, 0)->retLife());  // ordinary clouds never wear
}

TEST(MapTest, CrumblingCloudAnswersTwiceThenIsSky)
{
    // The symbol stands in column 2, row 2, so the cloud covers x and y from 60 to 89.
    Picture picture;
    paintSymbols(picture.bmp, 0, {"",
                                  "",
                                  "..~"});
    std::unique_ptr<Map> map = loadedMap(picture, "");
    Tile* tile = map->retTile(2, 2);
    // The query itself wears the cloud down, so the number and order of the calls in this test
    // matter.
    EXPECT_EQ(tile, map->checkColWithPoint(65, 65));
    EXPECT_EQ(1, tile->retLife());
    EXPECT_EQ(1, tile->retShape());
    // Another point of the same cell counts as the second touch. The call still answers with the
    // tile, although the tile is already sky when it returns.
    EXPECT_EQ(tile, map->checkColWithPoint(61, 88));
    EXPECT_EQ(0, tile->retShape());
    EXPECT_EQ(nullptr, map->checkColWithPoint(65, 65));
    // The third query found sky, and must not take the life below 0.
    EXPECT_EQ(0, tile->retLife());
}

TEST(MapTest, KindZeroItemsAreConsumedOnTheWayToOneWithAnEffect)
{
    // Both slot orders are tried, because the search goes through the slots in order and stops at
    // the first item that has an effect.
    for (bool zeroFirst : {true, false}) {
        Picture picture;
        // Columns 1 and 2 of row 1 put the items at (0, 0) and (30, 0). They are 40 pixels wide,
        // so the box at x 20, 10 wide, reaches both.
        paintSymbols(picture.bmp, 1, {zeroFirst ? ".?J" : ".J?"});
        std::unique_ptr<Map> map = loadedMap(picture, fullList());
        ASSERT_EQ(2, map->retPowerupCount());
        EXPECT_EQ(3, map->checkColWithPowerup(20, 0, 10, 10));
        Powerup* zero = map->retPowerup(zeroFirst ? 0 : 1);
        EXPECT_EQ(0, zero->retKind());
        // With the kind-0 item in front, the first query passes and consumes it on the way to the
        // 3. With it behind, the search has already ended and the item is still active.
        EXPECT_EQ(!zeroFirst, zero->retActive());
        // Only a kind-0 item is left, if any: it is consumed and answers 0.
        EXPECT_EQ(0, map->checkColWithPowerup(20, 0, 10, 10));
        EXPECT_FALSE(zero->retActive());
    }
}

TEST(MapTest, InactiveLevelAnswersNothingButTheSunAndFinish)
{
    Picture picture;
    picture.paint(0, 0, 0, 0, 255);
    picture.paint(5, 0, 0, 0, 0);
    picture.paint(1, 1, 0, 255, 0);
    std::unique_ptr<Map> map = loadedMap(picture, fullList());
    // Leave the loaded content but drop the flag, as a level not yet created is.
    Map* inactive = map.get();
    // Resets only the Object part. Calling init on the map itself would also release the items'
    // frames, and then the checks below would pass for the wrong reason.
    reinterpret_cast<Object*>(inactive)->init();
    EXPECT_EQ(nullptr, inactive->checkColWithPoint(0, 0));
    // The green pixel at (1, 1) puts an item at (0, 0), well inside this box, so only the missing
    // flag can make the answer 0.
    EXPECT_EQ(0, inactive->checkColWithPowerup(0, 0, 40, 40));
    // Column 5 gives 5 * 30 = 150: the finish position is answered without regard to the flag.
    EXPECT_EQ(150, inactive->retFinishPos());
    BITMAP* target = create_bitmap_ex(32, 800, 600);
    clear_to_color(target, 0);
    inactive->draw(target, 0, 0);
    // The cloud of cell (0, 0) would cover this pixel if the level drew itself.
    EXPECT_EQ(0, getpixel(target, 10, 10));
    inactive->drawSun(target, 0, 0);
    EXPECT_NE(0, getpixel(target, 799, 599));
    destroy_bitmap(target);
    // The collision query above must not have collected the item either.
    EXPECT_TRUE(inactive->retPowerup(0)->retActive());
}

TEST(MapTest, NoPictureGivesAnEmptyActiveLevel)
{
    // One cloud, one finish line and one item, so that each kind of leftover from this level would
    // be noticed.
    Picture picture;
    picture.paint(3, 3, 0, 0, 255);
    picture.paint(4, 3, 0, 0, 0);
    picture.paint(5, 3, 0, 255, 0);
    std::unique_ptr<Map> map = loadedMap(picture, fullList());
    // The cast is needed because a braced list in a range-for must have one element type, and a
    // bare nullptr differs from a string.
    for (const char* file : {static_cast<const char*>(nullptr), "/nonexistent/map.bmp"}) {
        ASSERT_EQ(1, map->retPowerupCount());
        // The call reports failure, yet it has already cleared the old level and leaves the map
        // active, as the next lines check.
        EXPECT_FALSE(map->create(file, fullList().c_str()));
        EXPECT_TRUE(map->retActive());
        EXPECT_EQ(0, map->retTile(3, 3)->retShape());
        EXPECT_EQ(0, map->retFinishPos());
        EXPECT_EQ(0, map->retPowerupCount());
        // Loads the full level again so that the next pass also starts with something to clear.
        map = loadedMap(picture, fullList());
    }
}

// The sun's centre from its widest row, the one at y 600.
int sunCentre(int camX)
{
    // The target is 601 rows high so that row 600 exists, and 1100 wide so that the right edge of
    // a sun centred at 800, at 800 + 250 = 1050, still fits.
    BITMAP* target = create_bitmap_ex(32, 1100, 601);
    clear_to_color(target, 0);
    // No level is created here: the sun is drawn without one.
    Map map;
    map.drawSun(target, camX, 0);
    // Stays -1 if no pixel has the sun's colour, which makes the answer -251, a value that none of
    // the tests expects.
    int rightmost = -1;
    for (int x = 0; x < target->w; x++)
        if (getpixel(target, x, 600) == makecol(250, 250, 30))
            rightmost = x;
    destroy_bitmap(target);
    // The sun's radius is 250, so its centre lies that far left of its last pixel.
    return rightmost - 250;
}

TEST(MapTest, SunCentreFollowsTheCamera)
{
    // The sun moves one pixel for every 14 of the camera, in whole steps: 800 - 13 / 14 is still
    // 800, 800 - 14 / 14 is 799, and 800 - 11200 / 14 is 0.
    EXPECT_EQ(800, sunCentre(0));
    EXPECT_EQ(800, sunCentre(13));
    EXPECT_EQ(799, sunCentre(14));
    EXPECT_EQ(0, sunCentre(11200));
}

// Draws the columns by hand, as the level should.
void drawColumns(Map* map, BITMAP* target, int from, int to, int camX)
{
    // Both ends are included. Going column by column and using the tiles' own draw gives a picture
    // that does not depend on how the level picks its range.
    for (int column = from; column <= to; column++)
        for (int row = 0; row < 20; row++)
            if (Tile* tile = map->retTile(column, row))
                tile->draw(target, 30 * column - camX, 30 * row);
}

bool sameBitmaps(BITMAP* a, BITMAP* b)
{
    // Takes the size from the first bitmap, so the two have to be equally large.
    for (int y = 0; y < a->h; y++)
        for (int x = 0; x < a->w; x++)
            if (getpixel(a, x, y) != getpixel(b, x, y))
                return false;
    return true;
}

TEST(MapTest, DrawsTheColumnsUnderTheScreen)
{
    // Every cell is a cloud, so a column drawn too few or too many leaves a visible difference.
    Picture picture;
    clear_to_color(picture.bmp, makecol32(0, 0, 255));
    // A fixed seed makes whatever loading takes from rand the same in every run.
    srand(0);
    std::unique_ptr<Map> map = loadedMap(picture, "");
    // Wider than the 800-pixel screen on purpose. Column 28 starts at x 840 and would be cut off
    // at 800, where an extra column could go unnoticed.
    BITMAP* drawn = create_bitmap_ex(32, 1000, 600);
    BITMAP* expected = create_bitmap_ex(32, 1000, 600);
    // At camera 0 the range runs to column 27, which starts at 810, just past the screen. At 11200
    // the first column is 11200 / 30 = 373, ten pixels of it off the left edge, and the last is
    // column 399, which ends exactly at x 800.
    const struct {
        int camX, from, to;
    } cases[] = {{0, 0, 27}, {11200, 373, 399}};
    for (const auto& c : cases) {
        clear_to_color(drawn, 0);
        map->draw(drawn, c.camX, 0);
        clear_to_color(expected, 0);
        drawColumns(map.get(), expected, c.from, c.to, c.camX);
        EXPECT_TRUE(sameBitmaps(drawn, expected)) << c.camX;
        // A column fewer on the left, or one more on the right, would show.
        clear_to_color(expected, 0);
        drawColumns(map.get(), expected, c.from + 1, c.to, c.camX);
        EXPECT_FALSE(sameBitmaps(drawn, expected)) << c.camX;
        // Column 399 is the last of the level, so the second case has no further column to add.
        if (c.to < 399) {
            drawColumns(map.get(), expected, c.from, c.to + 1, c.camX);
            EXPECT_FALSE(sameBitmaps(drawn, expected)) << c.camX;
        }
    }
    destroy_bitmap(drawn);
    destroy_bitmap(expected);
}

// Past the 99th, each item still goes into the last slot, which nothing
// draws, animates or tests: its frames are never loaded. What the player
// sees and the generator's draws are those of the same level with those
// items painted in a colour that means nothing.
TEST(MapTest, ItemsPastThe99thLoadNoFramesAndChangeNothingSeen)
{
    // The two levels differ only from pixel 99 on: there the crowded one has green, the plain one
    // (1, 255, 0), which is one step off green and reads as sky.
    Picture crowded, plain;
    for (int i = 0; i < 150; i++) {
        crowded.paint(i / 20, i % 20, 0, 255, 0);
        plain.paint(i / 20, i % 20, i < 99 ? 0 : 1, 255, 0);
    }
    // Both loads start from the same seed, and the next number after each is compared. They match
    // only if the surplus items left the generator where the plain level left it.
    srand(3);
    std::unique_ptr<Map> map = loadedMap(crowded, fullList());
    int next = rand();
    srand(3);
    std::unique_ptr<Map> reference = loadedMap(plain, fullList());
    EXPECT_EQ(next, rand());

    ASSERT_EQ(99, map->retPowerupCount());
    EXPECT_TRUE(map->retPowerup(98)->retAnim().retLoaded());
    Powerup* last = map->retPowerup(99);
    EXPECT_EQ(1, last->retKind());
    EXPECT_EQ(30 * 7 - 30, last->retX());  // the 150th: column 7, row 9
    EXPECT_EQ(30 * 9 - 30, last->retY());
    EXPECT_FALSE(last->retAnim().retLoaded());

    BITMAP* drawn = create_bitmap_ex(32, 800, 600);
    BITMAP* expected = create_bitmap_ex(32, 800, 600);
    // Several steps, so that a difference in how the items animate would show as well as one in
    // where they stand.
    for (int step = 0; step < 3; step++) {
        map->move();
        reference->move();
        clear_to_color(drawn, 0);
        clear_to_color(expected, 0);
        map->draw(drawn, 0, 0);
        reference->draw(expected, 0, 0);
        EXPECT_TRUE(sameBitmaps(drawn, expected)) << "step " << step;
    }
    destroy_bitmap(drawn);
    destroy_bitmap(expected);
    // Each call collects one item, so 99 calls empty the level and the 100th must find nothing in
    // either map. The box reaches x 270 and y 630 and so covers the item in slot 99 at (180, 240):
    // if that slot were tested, the last answers would differ.
    for (int i = 0; i < 100; i++)
        EXPECT_EQ(reference->checkColWithPowerup(-30, -30, 300, 660),
                  map->checkColWithPowerup(-30, -30, 300, 660)) << "test " << i;
}

TEST(MapTest, ItemsAnimateDrawAndReloadLeavesNothingOfTheLastLevel)
{
    // The item, the finish line and the crumbling cloud are each checked again after the second
    // load, in cells the second picture leaves white.
    Picture first;
    first.paint(10, 2, 0, 255, 0);
    first.paint(20, 0, 0, 0, 0);
    first.paint(1, 1, 0, 0, 150);
    std::unique_ptr<Map> map = loadedMap(first, fullList());
    BITMAP* target = create_bitmap_ex(32, 800, 600);
    clear_to_color(target, 0);
    map->move();
    map->draw(target, 0, 0);
    EXPECT_NE(0, getpixel(target, 275, 35));  // the item at (270, 30)
    destroy_bitmap(target);

    Picture second;
    second.paint(3, 3, 255, 0, 0);
    // Loads over the old level without calling init first; create has to do the clearing itself.
    ASSERT_TRUE(map->create(second.bmp, fullList().c_str()));
    EXPECT_EQ(1, map->retPowerupCount());
    EXPECT_EQ(2, map->retPowerup(0)->retKind());
    EXPECT_EQ(0, map->retFinishPos());
    EXPECT_EQ(0, map->retTile(1, 1)->retShape());
}

// ---- level pictures as files ----

// Cells, items and finish line of two levels agree.
void expectSameLevel(Map* a, Map* b, const std::string& what)
{
    EXPECT_EQ(a->retFinishPos(), b->retFinishPos()) << what;
    // ASSERT rather than EXPECT, because the loop below uses a's count to index b. It leaves only
    // this helper; the calling test goes on.
    ASSERT_EQ(a->retPowerupCount(), b->retPowerupCount()) << what;
    for (int i = 0; i < a->retPowerupCount(); i++) {
        EXPECT_EQ(a->retPowerup(i)->retKind(), b->retPowerup(i)->retKind()) << what;
        EXPECT_EQ(a->retPowerup(i)->retX(), b->retPowerup(i)->retX()) << what;
        EXPECT_EQ(a->retPowerup(i)->retY(), b->retPowerup(i)->retY()) << what;
    }
    for (int c = 0; c < 400; c++) {
        for (int r = 0; r < 20; r++) {
            Tile* x = a->retTile(c, r);
            Tile* y = b->retTile(c, r);
            // Stops at the first cell that differs; a picture read upside down could otherwise
            // report thousands of the 8000 cells.
            ASSERT_TRUE(x->retShape() == y->retShape() && x->retBehavour() == y->retBehavour())
                << what << ": cell " << c << "," << r;
        }
    }
}

// Every code colour, a spread of other colours and, when asked, colours one
// step off the codes, 60 by 20.
void paintSampleLevel(Picture* p, bool nearMisses = true)
{
    // The first eight entries are codes, the last four near misses. A new code has to go in front
    // of the near misses, and the limit of 8 below has to grow with it.
    const int codes[][3] = {{0, 0, 255}, {0, 0, 150}, {0, 0, 0},     {0, 255, 0},   {255, 0, 0},
                            {0, 255, 255}, {255, 0, 255}, {255, 255, 0}, {0, 0, 149}, {0, 0, 151},
                            {1, 0, 255}, {254, 254, 254}};
    int n = 0;
    for (const auto& code : codes) {
        if (!nearMisses && n >= 8)
            break;
        // Each colour is painted twice at scattered places, so that a mirrored or shifted picture
        // does not match by chance: entry 1 goes to (1, 7) and (18, 4).
        p->paint(n % 60, (n * 7) % 20, code[0], code[1], code[2]);
        p->paint((n * 13 + 5) % 60, (n * 3 + 1) % 20, code[0], code[1], code[2]);
        n++;
    }
    for (int y = 0; y < 20; y++)
        p->paint(59, y, 10 * y, 200 - y, 30 + y);
    // Painted last and further right than the other black pixels, which lie in columns 2 and 31,
    // so the finish line is known to be 40 * 30 = 1200.
    p->paint(40, 19, 0, 0, 0);
}

std::unique_ptr<Map> mapFromFile(const std::string& path)
{
    // Always uses the full item list, so a level compared with this one has to be loaded with that
    // list too.
    std::unique_ptr<Map> map(new Map);
    EXPECT_TRUE(map->create(path.c_str(), fullList().c_str())) << path;
    return map;
}

TEST(MapFileTest, AllegroWrittenPicturesGiveTheSameLevel)
{
    Picture picture(60, 20);
    paintSampleLevel(&picture);
    std::unique_ptr<Map> reference = loadedMap(picture, fullList());
    // Makes sure the reference really holds the sample; otherwise two empty levels could agree and
    // prove nothing.
    ASSERT_EQ(40 * 30, reference->retFinishPos());
    for (const char* ext : {"bmp", "pcx", "tga"}) {
        std::string path = fixturePath(std::string("saved.") + ext);
        // Allegro picks the file format from the extension and returns 0 on success.
        ASSERT_EQ(0, save_bitmap(path.c_str(), picture.bmp, nullptr));
        expectSameLevel(reference.get(), mapFromFile(path).get(), ext);
    }
}

// The level is read straight from a 32-bit picture's lines and through
// getpixel from any other: both ways give the same cells.
TEST(MapFileTest, A24BitPictureGivesTheLevelOfItsThirtyTwoBitCopy)
{
    Picture picture(60, 20);
    paintSampleLevel(&picture);
    std::unique_ptr<Map> reference = loadedMap(picture, fullList());
    // Allegro's blit converts between colour depths, and 24 bits hold the same 8 bits per
    // component, so no colour changes on the way.
    BITMAP* deep = create_bitmap_ex(24, 60, 20);
    blit(picture.bmp, deep, 0, 0, 0, 0, 60, 20);
    std::unique_ptr<Map> map(new Map);
    EXPECT_TRUE(map->create(deep, fullList().c_str()));
    expectSameLevel(reference.get(), map.get(), "24-bit");
    destroy_bitmap(deep);
}

// An 8-bit BMP written byte by byte: palette entries differ by one step.
std::string writePaletteBmp(const std::string& name)
{
    // Written as red, green, blue. White comes first because every pixel not set below keeps index
    // 0.
    const unsigned char palette[][3] = {{255, 255, 255}, {0, 0, 150}, {0, 0, 149}, {0, 0, 151},
                                        {0, 0, 255},     {0, 0, 254}, {0, 0, 0}};
    const unsigned char pixels[4] = {1, 2, 3, 4};  // bottom row only; 5, 6 unused
    // 54 bytes of headers, 256 palette entries of 4 bytes and two rows of 4 pixels make 1086
    // bytes. BMP rows are padded to a multiple of 4, which a width of 4 already is. The zero fill
    // also sets the fields not written below, among them the one for no compression.
    std::vector<unsigned char> file(54 + 4 * 256 + 4 * 2, 0);
    // BMP numbers are stored low byte first: the pixel offset 54 + 1024 = 1078, or 0x436, becomes
    // 36 04 00 00.
    auto put32 = [&](size_t at, unsigned v) {
        for (int i = 0; i < 4; i++)
            file[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<unsigned>(file.size()));
    // The offset at which the pixels start, right after the palette.
    put32(10, 54 + 4 * 256);
    put32(14, 40);
    put32(18, 4);
    // A positive height means that rows are stored from the bottom up, so the first stored row is
    // row 1 of the level.
    put32(22, 2);
    file[26] = 1;
    // Eight bits per pixel, which is what makes the reader use the palette.
    file[28] = 8;
    for (int i = 0; i < 7; i++) {
        // A BMP palette entry is stored as blue, green, red and a spare byte, the reverse of the
        // table above.
        file[54 + 4 * i] = palette[i][2];
        file[55 + 4 * i] = palette[i][1];
        file[56 + 4 * i] = palette[i][0];
    }
    for (int i = 0; i < 4; i++)
        file[54 + 4 * 256 + i] = pixels[i];  // row 1 (bottom); row 0 stays index 0
    std::string path = fixturePath(name);
    FILE* out = fopen(path.c_str(), "wb");
    fwrite(file.data(), 1, file.size(), out);
    fclose(out);
    return path;
}

TEST(MapFileTest, PaletteColoursAreReadExactly)
{
    std::unique_ptr<Map> map = mapFromFile(writePaletteBmp("palette.bmp"));
    // The four pixels of row 1 use entries 1 to 4 in turn. Entries 1, 2 and 3 differ by a single
    // step of blue, so rounding in the palette would change the cells.
    EXPECT_EQ(2, map->retTile(0, 1)->retBehavour());  // (0, 0, 150)
    EXPECT_EQ(1, map->retTile(0, 1)->retShape());
    EXPECT_EQ(0, map->retTile(1, 1)->retShape());  // (0, 0, 149)
    EXPECT_EQ(0, map->retTile(2, 1)->retShape());  // (0, 0, 151)
    EXPECT_EQ(1, map->retTile(3, 1)->retShape());  // (0, 0, 255)
    EXPECT_EQ(0, map->retTile(0, 0)->retShape());
}

TEST(MapFileTest, ImageMagickPicturesGiveTheSameLevel)
{
    if (!haveImageMagick())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    // Its palette quantiser merges colours one step apart, such as
    // (0, 0, 151) into (0, 0, 150), so near misses are left out here.
    Picture picture(60, 20);
    // Paints only the first eight colours, the real codes.
    paintSampleLevel(&picture, false);
    std::unique_ptr<Map> reference = loadedMap(picture, fullList());
    std::string source = fixturePath("source.bmp");
    ASSERT_EQ(0, save_bitmap(source.c_str(), picture.bmp, nullptr));
    // ImageMagick's TGA writer stores rows top first but only says so when
    // asked for top-left orientation.
    const struct {
        // Goes straight in front of the output path on the command line. It therefore ends either
        // in a space or in a format prefix such as BMP3:, which must touch the file name.
        const char* options;
        const char* file;
    } writers[] = {
        {"-type Palette -compress none BMP3:", "im8.bmp"},
        {"-type Palette BMP3:", "im8rle.bmp"},
        {"-type TrueColor BMP3:", "im24.bmp"},
        {"-type TrueColorAlpha -define bmp3:alpha=true BMP3:", "im32.bmp"},
        {"-type TrueColorAlpha BMP:", "im32v5.bmp"},
        {"-type Palette ", "im8.pcx"},
        {"-type TrueColor ", "im24.pcx"},
        {"-orient TopLeft -compress none ", "im.tga"},
        {"-orient TopLeft -compress RLE ", "imrle.tga"},
        {"-type TrueColor -orient TopLeft ", "im24.tga"},
    };
    for (const auto& w : writers) {
        std::string out = fixturePath(w.file);
        ASSERT_EQ(0, convertPicture(source, w.options, out)) << "convert " << source << " " << w.options << out;
        expectSameLevel(reference.get(), mapFromFile(out).get(), w.file);
    }
}

std::vector<unsigned char> readAll(const std::string& path)
{
    std::vector<unsigned char> bytes;
    FILE* in = fopen(path.c_str(), "rb");
    // The result of fgetc stays an int, so that a 0xff byte is not taken for the end of the file.
    // If the file cannot be opened, the loop does not run and the answer is empty.
    for (int c; in && (c = fgetc(in)) != EOF;)
        bytes.push_back(static_cast<unsigned char>(c));
    if (in)
        fclose(in);
    return bytes;
}

// The size is passed separately so that a file can be written cut short; it must not exceed the
// number of bytes held.
void writeAll(const std::string& path, const std::vector<unsigned char>& bytes, size_t size)
{
    FILE* out = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, size, out);
    fclose(out);
}

TEST(MapFileTest, DamagedPicturesNeverCrash)
{
    Picture picture(60, 20);
    paintSampleLevel(&picture);
    std::vector<std::string> sources;
    for (const char* ext : {"bmp", "pcx", "tga"}) {
        sources.push_back(fixturePath(std::string("whole.") + ext));
        save_bitmap(sources.back().c_str(), picture.bmp, nullptr);
    }
    sources.push_back(writePaletteBmp("whole8.bmp"));
    // Run-length pictures can only be had from ImageMagick, so without it the test covers the
    // plain files alone.
    if (haveImageMagick()) {
        std::string rle = fixturePath("wholerle.bmp");
        if (convertPicture(sources[0], "-type Palette BMP3:", rle) == 0)
            sources.push_back(rle);
        std::string tga = fixturePath("wholerle.tga");
        if (convertPicture(sources[0], "-compress RLE ", tga) == 0)
            sources.push_back(tga);
    }
    // A fixed seed, so that damage which makes the loader fail comes again in the next run.
    srand(1234);
    for (const std::string& source : sources) {
        std::vector<unsigned char> whole = readAll(source);
        // The damaged copy keeps the source's extension, which decides the reader it is given to.
        std::string ext = source.substr(source.rfind('.'));
        std::string damaged = fixturePath("damaged" + ext);
        // Cut short: refused whole, which is the empty level. (Only a
        // run-length picture may lose its last byte, the end marker's.)
        for (size_t size : {size_t(0), size_t(1), size_t(14), size_t(17), size_t(30), size_t(60),
                            whole.size() / 3, whole.size() / 2, whole.size() - 2}) {
            writeAll(damaged, whole, size);
            Map map;
            bool read = map.create(damaged.c_str(), nullptr);
            // For the run-length BMP only cuts below half its size must be refused. Its longer
            // cuts are still loaded, but only to see that they do no harm.
            if (size < whole.size() / 2 || ext != ".bmp" || source.find("rle") == std::string::npos) {
                EXPECT_FALSE(read) << source << " cut to " << size;
                EXPECT_EQ(0, map.retFinishPos());
            }
        }
        // Bits flipped and fields set to extremes: anything but a crash.
        for (int round = 0; round < 60; round++) {
            std::vector<unsigned char> bytes = whole;
            // Between one and four bytes are changed in a round.
            for (int flips = 1 + rand() % 4; flips > 0; flips--) {
                size_t at = rand() % (round < 40 ? std::min<size_t>(bytes.size(), 70) : bytes.size());
                // Every third round sets whole bytes to 0xff, which drives a size field to an
                // extreme; the other rounds flip a single bit of the byte.
                bytes[at] = round % 3 == 0 ? 0xff : bytes[at] ^ (1 << rand() % 8);
            }
            writeAll(damaged, bytes, bytes.size());
            // A new map for each round, so a half-read level is also destroyed each time.
            Map map;
            map.create(damaged.c_str(), nullptr);
        }
    }
}

TEST(MapItemSharingTest, ItemsOfOneAnimationShareItsFramesAndPlayOnTheirOwn)
{
    std::string frames = makeFramesOfWidths("sharing", {30, 40});
    ASSERT_NE(frames, "");
    // Two animation files built on the same frame data. They show that copies are shared by
    // animation file and not by the pictures it refers to.
    std::string a = makeAnim("sharing_a.anm", 2, 1, frames, 0, 1);
    std::string b = makeAnim("sharing_b.anm", 2, 1, frames, 0, 1);
    // Green, cyan and yellow name the same file; red names another.
    std::string list = makeList("sharing.txt", "5", {a, b, a, b, a});
    // All items are in row 5 and columns 5 to 9, so the slots are 0 and 1 for green, 2 for red, 3
    // for cyan and 4 for yellow.
    Picture level;
    level.paint(5, 5, 0, 255, 0);
    level.paint(6, 5, 0, 255, 0);
    level.paint(7, 5, 255, 0, 0);
    level.paint(8, 5, 0, 255, 255);
    level.paint(9, 5, 255, 255, 0);
    std::unique_ptr<Map> map(new Map);
    ASSERT_TRUE(map->create(level.bmp, list.c_str()));
    ASSERT_EQ(5, map->retPowerupCount());
    // Comparing the bitmap pointers shows whether the frames are the same copy or merely look
    // alike.
    BITMAP* green = map->retPowerup(0)->retAnim().return_frame(1);
    ASSERT_NE(nullptr, green);
    EXPECT_EQ(green, map->retPowerup(1)->retAnim().return_frame(1));
    EXPECT_EQ(green, map->retPowerup(3)->retAnim().return_frame(1));
    EXPECT_EQ(green, map->retPowerup(4)->retAnim().return_frame(1));
    EXPECT_NE(green, map->retPowerup(2)->retAnim().return_frame(1)) << "another file, frames of its own";

    // Each item counts its own frames: two steps of one leave the others.
    map->retPowerup(0)->move();
    map->retPowerup(0)->move();
    EXPECT_EQ(1, map->retPowerup(0)->retAnim().retCurrentFrame());
    EXPECT_EQ(0, map->retPowerup(1)->retAnim().retCurrentFrame());
    // Item 1 still stands on frame 0, which is 30 pixels wide, and item 0 on frame 1, which is 40
    // wide. Shared frames must not mean a shared position in the animation.
    EXPECT_EQ(30, map->retPowerup(1)->retAnim().ret_first_w());
    EXPECT_EQ(40, map->retPowerup(0)->retAnim().ret_first_w());

    // The first item collected, the second still draws the shared frames.
    EXPECT_EQ(ITEM_SPEED_UP, map->checkColWithPowerup(120, 120, 1, 1));
    BITMAP* target = create_bitmap_ex(32, 800, 600);
    clear_to_color(target, 0);
    map->draw(target, 0, 0);
    // The second item is drawn from (150, 120), so this point is 15 pixels into it. The collected
    // item, 40 wide from x 120, would end before x 165 and cannot be what is seen here.
    EXPECT_NE(0, getpixel(target, 30 * 5 + 15, 30 * 4 + 5)) << "the second green item";
    destroy_bitmap(target);
}

// 20 items of four 512 by 512 frames: one copy of the frames, their copies
// and mirrored copies takes 12 MB; one for each item would take 240 MB.
TEST(MapItemSharingTest, ALevelOfLargeItemsHoldsOneCopyAndRestartsGiveItBack)
{
    // A frame of 512 by 512 pixels at 4 bytes each takes 1 MB, so the four frames take 4 MB for
    // each set of copies.
    std::string frames = makeBlankFrames("large_item", {{512, 512}, {512, 512}, {512, 512}, {512, 512}});
    ASSERT_NE(frames, "");
    std::string anim = makeAnim("large_item.anm", 4, 3, frames, 0, 3);
    std::string list = makeList("large_items.txt", "5", {anim, anim, anim, anim, anim});
    Picture level;
    for (int i = 0; i < 20; i++)
        level.paint(10 + i, 10, 0, 255, 0);
    std::unique_ptr<Map> map(new Map);
    // Measured only after the files and the level picture are made, so that their memory is not
    // charged to the map.
    double before = residentMb();
    ASSERT_TRUE(map->create(level.bmp, list.c_str()));
    double loaded = residentMb();
    ASSERT_EQ(20, map->retPowerupCount());
    ASSERT_TRUE(map->retPowerup(19)->retAnim().retLoaded());
    // The first and the last item hold the same bitmap for the last frame.
    EXPECT_EQ(map->retPowerup(0)->retAnim().return_frame(3), map->retPowerup(19)->retAnim().return_frame(3));
    // Ten restarts, so that frames kept by mistake would add up to about 120 MB, far beyond the
    // noise of the measurement.
    for (int restart = 0; restart < 10; restart++) {
        map->init();
        ASSERT_TRUE(map->create(level.bmp, list.c_str()));
    }
    double restarted = residentMb();
    std::printf("resident memory: %.1f MB before, %.1f MB with the level, %.1f MB after 10 restarts\n",
                before, loaded, restarted);
#ifndef SHARING_SANITIZED
    // Loading may cost up to two copies, which leaves room for the allocator and is still far
    // below one copy for each item. After the restarts the growth must stay below a single copy.
    const double copyMb = 12;
    EXPECT_LT(loaded - before, 2 * copyMb);
    EXPECT_LT(restarted - loaded, copyMb);
#endif
}

} // namespace

// ---- the item list damaged ----

namespace {

// A level with one of each item, in list order from the left.
BITMAP* oneOfEachItem()
{
    // The caller has to destroy the bitmap. The items stand in row 2, in columns 3, 5, 7, 9 and
    // 11.
    BITMAP* bmp = create_bitmap_ex(32, 20, 5);
    clear_to_color(bmp, makecol32(255, 255, 255));
    const int colours[5][3] = {{0, 255, 0}, {255, 0, 0}, {0, 255, 255}, {255, 0, 255}, {255, 255, 0}};
    for (int i = 0; i < 5; i++)
        putpixel(bmp, 3 + 2 * i, 2, makecol32(colours[i][0], colours[i][1], colours[i][2]));
    return bmp;
}

// Looks only at the slots that are counted, so the last slot, which may hold a surplus item, is
// left out.
int itemsWithFrames(Map* map)
{
    int count = 0;
    for (int slot = 0; slot < map->retPowerupCount(); slot++)
        count += map->retPowerup(slot)->retAnim().retLoaded() ? 1 : 0;
    return count;
}

// How many of the list's names a cut copy still holds whole: the count must
// be there, and each name up to its last character.
int wholeNamesIn(const Bytes& list, size_t length)
{
    // The position of the first line break, which is also the length of the count. A shorter cut
    // has lost the count, and without it no name is read.
    size_t countEnd = list.find('\n');
    if (length < countEnd || list.substr(0, countEnd) != "5")
        return 0;
    int names = 0;
    // A name is whole as soon as its last character is there, even without its line break. In
    // "5\nab\ncd\n" the name ab ends at 4: a cut to 4 keeps it, a cut to 3 does not. A last name
    // without a line break is not counted here.
    for (size_t at = countEnd + 1; at < list.size(); at = list.find('\n', at) + 1) {
        size_t end = list.find('\n', at);
        if (end == at || end == std::string::npos || end > length)
            break;
        names++;
    }
    return names;
}

class MapItemListDamageTest : public InGameDirectory {};

TEST_F(MapItemListDamageTest, ACutListLoadsTheNamesItStillHolds)
{
    Bytes list = readBytes("anims.txt");
    // The helper above relies on this form, a count of 5 on a line of its own.
    ASSERT_EQ(list.substr(0, 2), "5\n");
    BITMAP* level = oneOfEachItem();
    // Tries every length from the empty file to the whole list, so a cut falls at each character
    // of each name.
    for (size_t length = 0; length <= list.size(); length++) {
        std::unique_ptr<Map> map(new Map);
        ASSERT_TRUE(map->create(level, writeBytes("anims.txt", list.substr(0, length)).c_str()));
        // The whole list is set apart because its last name may lack a line break, and the helper
        // would then miss it.
        int expected = length == list.size() ? 5 : wholeNamesIn(list, length);
        EXPECT_EQ(itemsWithFrames(map.get()), expected) << "cut to " << length;
        // A single character already holds the count 5, so all five items are placed however few
        // names are left.
        EXPECT_EQ(map->retPowerupCount(), list.size() > 0 && length > 0 ? 5 : 0) << "cut to " << length;
    }
    destroy_bitmap(level);
}

TEST_F(MapItemListDamageTest, FlippedBitsLoadAtMostTheFiveItems)
{
    Bytes list = readBytes("anims.txt");
    BITMAP* level = oneOfEachItem();
    // The standard fixes the sequence of mt19937 for a given seed, so the 80 damaged lists are the
    // same in each run.
    std::mt19937 random(31);
    for (int round = 0; round < 80; round++) {
        std::unique_ptr<Map> map(new Map);
        // The damage can hit the count as well as the names. The picture is whole, so create must
        // succeed whatever the list says.
        ASSERT_TRUE(map->create(level, writeBytes("anims.txt", flipped(list, 0, list.size(), &random)).c_str()));
        EXPECT_LE(itemsWithFrames(map.get()), 5);
        EXPECT_LE(map->retPowerupCount(), 5);
        BITMAP* target = create_bitmap_ex(32, 100, 100);
        map->move();
        // Items left without frames are moved and drawn too, which must do no harm.
        map->draw(target, 0, 0);
        destroy_bitmap(target);
    }
    destroy_bitmap(level);
}

// Every cell an item, on a picture a row taller than a level: 99 items live
// with their frames, and the 7901 after them, each put in the last slot in
// turn, load none.
TEST_F(MapItemListDamageTest, ALevelOfNothingButItemsLoadsFramesFor99)
{
    // 400 columns by 20 rows are 8000 items, of which 99 live. The row beyond the level is there
    // to show that it adds none.
    BITMAP* level = create_bitmap_ex(32, Map::COLUMNS, Map::ROWS + 1);
    clear_to_color(level, makecol32(0, 255, 0));
    std::unique_ptr<Map> map(new Map);
    ASSERT_TRUE(map->create(level, "anims.txt"));
    destroy_bitmap(level);
    EXPECT_EQ(map->retPowerupCount(), 99);
    EXPECT_EQ(itemsWithFrames(map.get()), 99);
    Powerup* last = map->retPowerup(Map::SLOTS - 1);
    // The last item scanned is in column 399 and row 19, which gives x 11940 and y 540. Had the
    // extra row been read, y would be 570.
    EXPECT_EQ(last->retX(), Map::CELL * 399 - Map::CELL);
    EXPECT_EQ(last->retY(), Map::CELL * 19 - Map::CELL);
    EXPECT_FALSE(last->retAnim().retLoaded());
}

// A list that is no file places no items; a name in the list that is no
// file places its item without a picture.
using MapSpecialFilesTest = SpecialFiles;

TEST_P(MapSpecialFilesTest, AnItemListOrANameInItLoadsNothing)
{
    // Two ways in: here the list itself is the special file, while below an ordinary list names a
    // special file five times.
    std::string list = makeSpecial(GetParam(), "special_anims.txt");
    std::string anm = makeSpecial(GetParam(), "special_item.anm");
    std::string naming = makeList("names_special.txt", "5", {anm, anm, anm, anm, anm});
    EXPECT_EQ(verdictInChild([&] {
                  BITMAP* level = oneOfEachItem();
                  std::unique_ptr<Map> map(new Map);
                  bool ok = map->create(level, list.c_str()) && map->retPowerupCount() == 0;
                  // The same map is loaded again. This time the list is readable, so all five
                  // items are placed, but none of them may have frames.
                  ok = ok && map->create(level, naming.c_str()) && map->retPowerupCount() == 5
                       && itemsWithFrames(map.get()) == 0;
                  destroy_bitmap(level);
                  return ok;
              }),
              0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MapSpecialFilesTest, specialFileKinds(), CaseName());

using MapTextFileLimitsTest = TextFileLimits;

TEST_F(MapTextFileLimitsTest, AnOversizedItemListIsNotRead)
{
    // Spaces alone would only be skipped in front of the count, and the list that follows is a
    // good one. It is therefore the size that has to keep the items out.
    const Bytes padding(64 * 1024, ' ');
    BITMAP* level = oneOfEachItem();
    std::unique_ptr<Map> map(new Map);
    // The picture is fine, so create succeeds; a refused list only costs the level its items.
    ASSERT_TRUE(map->create(level, writeBytes("padded.txt", padding + readBytes("anims.txt")).c_str()));
    EXPECT_EQ(map->retPowerupCount(), 0);
    destroy_bitmap(level);
}

} // namespace

// Checks the game's own list, reading it independently of the level's loader.
TEST(MapAnimationsTest, ItemListNamesFiveLoadableAnimations)
{
    FILE* list = std::fopen(gamePath("anims.txt").c_str(), "rt");
    ASSERT_NE(list, nullptr);
    int count = 0;
    ASSERT_EQ(std::fscanf(list, "%d", &count), 1);
    // One name is needed for each of the five item colours; more do no harm.
    EXPECT_GE(count, 5);
    // The limit of 20 keeps a wrong, very large count from running the loop on and on.
    for (int i = 0; i < count && i < 20; i++) {
        // 49 characters and the closing zero, the same limit at which the level cuts a name.
        char name[50] = "";
        ASSERT_EQ(std::fscanf(list, "%49s", name), 1) << "name " << i + 1;
        expectAnimation(name);
    }
    std::fclose(list);
}
