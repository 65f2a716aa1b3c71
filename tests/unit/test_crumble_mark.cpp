// The cracks on crumbling clouds: drawn only inside the crumbling cells, on
// cloud pixels, more of them on a cell worn to its last landing, and never
// touching the random sequence that the clouds reseed.
#include <cstdlib>
#include <vector>

#include "shell/RaceScreen.h"
#include "world/CrumbleMark.h"
#include "flow_fixture.h"

namespace {

struct Cell { int column, row; };

// Beside solid clouds in the floor, alone in the air, three in a row, in the
// top row, and at the right edge of the view at camera 0.
const Cell crumblingCells[] = {{5, 19}, {6, 19}, {10, 12}, {20, 15}, {21, 15}, {22, 15},
                               {3, 0},  {26, 8}, {27, 8}};

} // namespace

class CrumbleMarkTest : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        without = create_bitmap(800, 600);
        countdown = 0;
        loadLevel();
    }
    // Fresh crumbling cells, the same seeds every time.
    void loadLevel()
    {
        TestLevel level;
        level.cloudRow(19, 0, 399);
        level.rows(12, {".........#.#"});
        for (const Cell& c : crumblingCells)
            level.crumbling(c.column, c.row);
        level.finishAt(200);
        std::srand(3);
        level.load(curMap);
    }
    void TearDown() override
    {
        showCrumbleMarks(true);
        destroy_bitmap(without);
        FlowTest::TearDown();
    }
    // The frame with or without the marks, and the generator's next value
    // after it.
    BITMAP* frame(bool marks, int* nextRandom)
    {
        showCrumbleMarks(marks);
        std::srand(11);
        graphicsLoop();
        *nextRandom = std::rand();
        return page[(curPage + 1) % 2];
    }
    bool inCrumblingCell(int x, int y, int camX)
    {
        for (const Cell& c : crumblingCells)
            if (x + camX >= c.column * Map::CELL && x + camX < (c.column + 1) * Map::CELL &&
                y >= c.row * Map::CELL && y < (c.row + 1) * Map::CELL)
                return true;
        return false;
    }

    BITMAP* without = nullptr;
};

TEST_F(CrumbleMarkTest, OnlyTheCrumblingCellsChangeAndTheRandomSequenceStays)
{
    struct Case { const char* name; int camX; int wornCells; };
    const Case cases[] = {
        {"fresh, view at the start", 0, 0},
        {"view between cells", 17, 0},
        {"two cells worn to their last landing", 0, 2},
    };
    for (const Case& c : cases) {
        loadLevel();
        sx = float(c.camX);
        for (int i = 0; i < c.wornCells; i++)
            curMap.retTile(crumblingCells[i].column, crumblingCells[i].row)->lifeDown();
        int randomWithout = 0, randomWith = 0;
        blit(frame(false, &randomWithout), without, 0, 0, 0, 0, 800, 600);
        BITMAP* shown = frame(true, &randomWith);
        EXPECT_EQ(randomWith, randomWithout) << c.name;
        int outside = 0, inside = 0;
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++) {
                bool same = getpixel(shown, x, y) == getpixel(without, x, y);
                (inCrumblingCell(x, y, c.camX) ? inside : outside) += !same;
            }
        EXPECT_EQ(outside, 0) << c.name;
        EXPECT_GT(inside, 9 * 20) << c.name;
    }
}

TEST_F(CrumbleMarkTest, AWornCellShowsMoreCracksAndSkyStaysSky)
{
    const int cloudGrey = makecol(240, 240, 240);
    const int sky = makecol(200, 200, 250);
    struct Case { int background; int life; };
    const Case cases[] = {{cloudGrey, 2}, {cloudGrey, 1}, {cloudGrey, 0}, {sky, 2}, {sky, 1}};
    std::vector<int> cracked;
    for (const Case& c : cases) {
        clear_to_color(without, c.background);
        drawCrumbleMark(without, 100, 100, c.life);
        int changed = 0, strayed = 0;
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++) {
                bool differs = getpixel(without, x, y) != c.background;
                bool inCell = x >= 100 && x < 130 && y >= 100 && y < 130;
                (inCell ? changed : strayed) += differs;
            }
        EXPECT_EQ(strayed, 0) << "life " << c.life;
        cracked.push_back(changed);
    }
    EXPECT_GT(cracked[0], 40);
    EXPECT_GT(cracked[1], cracked[0] * 3 / 2) << "the last landing is more cracked";
    EXPECT_EQ(cracked[2], 0) << "a used-up cell is sky";
    EXPECT_EQ(cracked[3] + cracked[4], 0) << "no cracks on the sky";
}
