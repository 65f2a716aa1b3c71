// Items of one animation share one loaded copy of its frames for the level:
// a level of many large items costs one copy, each item still plays on its
// own, and a restart gives the level's frames back.
#include <allegro.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "resident_memory.h"
#include "world/Map.h"
#include "anim_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define SHARING_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SHARING_SANITIZED 1
#endif
#endif

namespace {

struct Level {
    BITMAP* bmp = create_bitmap_ex(32, 400, 20);
    Level() { clear_to_color(bmp, makecol32(255, 255, 255)); }
    ~Level() { destroy_bitmap(bmp); }
    void paint(int x, int y, int r, int g, int b) { putpixel(bmp, x, y, makecol32(r, g, b)); }
};

TEST(ItemSharing, ItemsOfOneAnimationShareItsFramesAndPlayOnTheirOwn)
{
    std::string frames = makeFramesOfWidths("sharing", {30, 40});
    ASSERT_NE(frames, "");
    std::string a = makeAnim("sharing_a.anm", 2, 1, frames, 0, 1);
    std::string b = makeAnim("sharing_b.anm", 2, 1, frames, 0, 1);
    // Green, cyan and yellow name the same file; red names another.
    std::string list = makeList("sharing.txt", "5", {a, b, a, b, a});
    Level level;
    level.paint(5, 5, 0, 255, 0);
    level.paint(6, 5, 0, 255, 0);
    level.paint(7, 5, 255, 0, 0);
    level.paint(8, 5, 0, 255, 255);
    level.paint(9, 5, 255, 255, 0);
    std::unique_ptr<Map> map(new Map);
    ASSERT_TRUE(map->create(level.bmp, list.c_str()));
    ASSERT_EQ(5, map->retPowerupCount());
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
    EXPECT_EQ(30, map->retPowerup(1)->retAnim().ret_first_w());
    EXPECT_EQ(40, map->retPowerup(0)->retAnim().ret_first_w());

    // The first item collected, the second still draws the shared frames.
    EXPECT_EQ(ITEM_SPEED_UP, map->checkColWithPowerup(120, 120, 1, 1));
    BITMAP* target = create_bitmap_ex(32, 800, 600);
    clear_to_color(target, 0);
    map->draw(target, 0, 0);
    EXPECT_NE(0, getpixel(target, 30 * 5 + 15, 30 * 4 + 5)) << "the second green item";
    destroy_bitmap(target);
}

// 20 items of four 512 by 512 frames: one copy of the frames, their copies
// and mirrored copies takes 12 MB; one for each item would take 240 MB.
TEST(ItemSharing, ALevelOfLargeItemsHoldsOneCopyAndRestartsGiveItBack)
{
    std::string frames = makeBlankFrames("large_item", {{512, 512}, {512, 512}, {512, 512}, {512, 512}});
    ASSERT_NE(frames, "");
    std::string anim = makeAnim("large_item.anm", 4, 3, frames, 0, 3);
    std::string list = makeList("large_items.txt", "5", {anim, anim, anim, anim, anim});
    Level level;
    for (int i = 0; i < 20; i++)
        level.paint(10 + i, 10, 0, 255, 0);
    std::unique_ptr<Map> map(new Map);
    double before = residentMb();
    ASSERT_TRUE(map->create(level.bmp, list.c_str()));
    double loaded = residentMb();
    ASSERT_EQ(20, map->retPowerupCount());
    ASSERT_TRUE(map->retPowerup(19)->retAnim().retLoaded());
    EXPECT_EQ(map->retPowerup(0)->retAnim().return_frame(3), map->retPowerup(19)->retAnim().return_frame(3));
    for (int restart = 0; restart < 10; restart++) {
        map->init();
        ASSERT_TRUE(map->create(level.bmp, list.c_str()));
    }
    double restarted = residentMb();
    std::printf("resident memory: %.1f MB before, %.1f MB with the level, %.1f MB after 10 restarts\n",
                before, loaded, restarted);
#ifndef SHARING_SANITIZED
    const double copyMb = 12;
    EXPECT_LT(loaded - before, 2 * copyMb);
    EXPECT_LT(restarted - loaded, copyMb);
#endif
}

} // namespace
