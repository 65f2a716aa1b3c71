// The pirate's landing test probes one point per cell of the band that his
// bottom edge sweeps. Here it is held against the plain scan of every pixel
// of the band, on small levels of clouds and crumbling clouds, with boxes
// that reach left of the level and above its top, where division truncates
// toward zero.
#include <allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "world/Map.h"
#include "movement/PirateBody.h"
#include "pirate_start.h"

namespace {

static_assert(std::is_trivially_copyable<PirateBody>::value,
              "a copy of the movement state holds nothing of its own to release");

// Every pixel column of the box, leftmost first, each from the top.
void pixelByPixelCheckDown(PirateBody& b, Map& map)
{
    if (b.vel.retYAsPos() > 0) {
        for (int i = -b.width / 2; i < b.width / 2; i++) {
            for (int j = b.height / 2; j < b.height / 2 + b.vel.retYAsPos(); j++) {
                int px = int(b.pos.retXAsPos()) + i;
                int py = int(b.pos.retYAsPos()) + j;
                if (!map.checkColWithPoint(px, py))
                    continue;
                b.vel = makeVector2(b.vel.retXAsPos(), 0, -1);
                b.pos += makeVector2(0, float(j - b.height / 2 - PirateBody::LANDING_CLEARANCE),
                                     -1);
                b.onGround = true;
                b.jumping = false;
            }
        }
    }
    if (b.vel.retYAsPos() != 0)
        b.onGround = false;
}

// Clouds in the top rows of the first columns: ordinary ones (behaviour 1),
// and crumbling ones (2) that wear down on every positive answer.
const int cells[][3] = {
    {0, 0, 2}, {1, 1, 1}, {2, 0, 1}, {2, 2, 2}, {3, 1, 2}, {4, 3, 1}, {5, 0, 2}, {5, 1, 2},
};

std::unique_ptr<Map> smallLevel()
{
    BITMAP* picture = create_bitmap_ex(32, Map::COLUMNS, Map::ROWS);
    clear_to_color(picture, makecol32(255, 255, 255));
    std::unique_ptr<Map> map(new Map);
    map->create(picture, nullptr);
    destroy_bitmap(picture);
    return map;
}

// The clouds made anew, at full life.
void renew(Map& map)
{
    for (const auto& c : cells)
        map.retTile(c[0], c[1])->create(1, static_cast<unsigned char>(c[2]));
}

PirateBody bodyAt(float x, float y, float vy, int width)
{
    PirateBody b = PirateBody();
    b.pos = makeVector2(x, y, -1);
    b.vel = makeVector2(1.5f, vy, -1);
    b.force = makeVector2(0, PirateBody::GRAVITY, -1);
    b.width = width;
    b.height = 160;
    b.atts = pirateStartAtts();
    b.jumping = true;
    b.maxLevel = PirateBody::ITEM_LEVEL_LIMIT;
    return b;
}

void expectSame(const PirateBody& a, const PirateBody& b, Map& mapA, Map& mapB)
{
    EXPECT_EQ(a.pos.retXAsPos(), b.pos.retXAsPos());
    EXPECT_EQ(a.pos.retYAsPos(), b.pos.retYAsPos());
    EXPECT_EQ(a.vel.retYAsPos(), b.vel.retYAsPos());
    EXPECT_EQ(a.onGround, b.onGround);
    EXPECT_EQ(a.jumping, b.jumping);
    for (int c = 0; c < 8; c++)
        for (int r = 0; r < 5; r++) {
            EXPECT_EQ(mapA.retTile(c, r)->retLife(), mapB.retTile(c, r)->retLife())
                << "cell " << c << ", " << r;
            EXPECT_EQ(mapA.retTile(c, r)->retShape(), mapB.retTile(c, r)->retShape());
        }
}

} // namespace

TEST(PirateBodyLandingTest, OnePointPerCellLandsAndWearsAsEveryPixelDoes)
{
    const float speeds[] = {0.5f, 1.3f, 7.9f, 30.0f, 47.25f};
    const int widths[] = {120, 45};
    int landings = 0, wornDown = 0;
    std::unique_ptr<Map> cellMap = smallLevel(), pixelMap = smallLevel();
    for (int width : widths)
        for (float x = -110.5f; x < 200; x += 13)
            for (float y = -150.25f; y < 40; y += 9)
                for (float vy : speeds) {
                    renew(*cellMap);
                    renew(*pixelMap);
                    PirateBody byCell = bodyAt(x, y, vy, width);
                    PirateBody byPixel = byCell;
                    byCell.checkDown(*cellMap);
                    pixelByPixelCheckDown(byPixel, *pixelMap);
                    SCOPED_TRACE(testing::Message() << "x " << x << ", y " << y << ", vy " << vy
                                                    << ", width " << width);
                    expectSame(byCell, byPixel, *cellMap, *pixelMap);
                    landings += byPixel.onGround;
                    wornDown += cellMap->retTile(0, 0)->retLife() < 2;
                    if (HasFailure())
                        return;
                }
    // The sweep lands often, and on the crumbling cloud left of and above
    // the level's corner too.
    EXPECT_GT(landings, 100);
    EXPECT_GT(wornDown, 10);
}

TEST(PirateBodyLandingTest, StandingOnACrumblingCloudWearsItAlikeStepByStep)
{
    std::unique_ptr<Map> cellMap = smallLevel(), pixelMap = smallLevel();
    renew(*cellMap);
    renew(*pixelMap);
    // Falling onto the crumbling clouds of columns 3 and 0 (the box reaching
    // left of the level), then through them onto the ordinary clouds below.
    for (float x : {165.0f, -20.0f}) {
        PirateBody byCell = bodyAt(x, -100, 0, 120);
        PirateBody byPixel = byCell;
        for (int step = 0; step < 40; step++) {
            byCell.resetForces();
            byPixel.resetForces();
            byCell.advance();
            byPixel.advance();
            byCell.checkDown(*cellMap);
            pixelByPixelCheckDown(byPixel, *pixelMap);
            SCOPED_TRACE(testing::Message() << "x " << x << ", step " << step);
            expectSame(byCell, byPixel, *cellMap, *pixelMap);
            if (HasFailure())
                return;
        }
    }
    EXPECT_EQ(cellMap->retTile(3, 1)->retLife(), 0);
    EXPECT_EQ(cellMap->retTile(0, 0)->retLife(), 0);
}
