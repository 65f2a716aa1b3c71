// The present step: where the page lands on screens of every shape, exact
// whole-factor scaling, an even share for every page row and column at other
// factors, and the same race, step by step, whatever the screen.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "shell/Present.h"
#include "shell/ScreenMode.h"
#include "case_name.h"
#include "flow_fixture.h"

namespace {

struct AreaCase {
    const char* name;
    int targetW, targetH;
    PresentArea area;
};

std::ostream& operator<<(std::ostream& out, const AreaCase& c) { return out << c.name; }

const AreaCase AREAS[] = {
    {"window_scale_1", 800, 600, {0, 0, 800, 600}},
    {"window_scale_2", 1600, 1200, {0, 0, 1600, 1200}},
    {"window_scale_3", 2400, 1800, {0, 0, 2400, 1800}},
    {"full_hd", 1920, 1080, {240, 0, 1440, 1080}},
    {"four_k", 3840, 2160, {480, 0, 2880, 2160}},
    {"wide_laptop", 1280, 800, {107, 0, 1066, 800}},
    {"xga", 1024, 768, {0, 0, 1024, 768}},
    {"five_by_four", 1280, 1024, {0, 32, 1280, 960}},
    {"smaller_than_the_page", 640, 480, {0, 0, 640, 480}},
};

class PresentAreaTest : public testing::TestWithParam<AreaCase> {};

TEST_P(PresentAreaTest, LargestFourByThreeCentred)
{
    const AreaCase& c = GetParam();
    PresentArea got = presentArea(c.targetW, c.targetH);
    EXPECT_EQ(got.x, c.area.x);
    EXPECT_EQ(got.y, c.area.y);
    EXPECT_EQ(got.w, c.area.w);
    EXPECT_EQ(got.h, c.area.h);
}

INSTANTIATE_TEST_SUITE_P(Present, PresentAreaTest, testing::ValuesIn(AREAS), CaseName());

struct DisplayCase {
    const char* name;
    int w, h;
    int fitting;  // the default factor
    int afterOne, afterTwo, afterThree;  // the scale key's next factor
};

std::ostream& operator<<(std::ostream& out, const DisplayCase& c) { return out << c.name; }

const DisplayCase DISPLAYS[] = {
    {"xga", 1024, 768, 1, 1, 1, 1},
    {"wide_laptop", 1280, 800, 1, 1, 1, 1},
    {"full_hd", 1920, 1080, 1, 1, 1, 1},
    {"wuxga", 1920, 1200, 1, 2, 1, 1},  // 1600x1200 fits whole, not within 90%
    {"qhd", 2560, 1440, 2, 2, 1, 1},
    {"qxga", 2048, 1536, 2, 2, 1, 1},
    {"four_k", 3840, 2160, 3, 2, 3, 1},
    {"five_k", 5120, 2880, 3, 2, 3, 1},
};

class PresentDisplayScaleTest : public testing::TestWithParam<DisplayCase> {};

TEST_P(PresentDisplayScaleTest, DefaultAndKey)
{
    const DisplayCase& c = GetParam();
    EXPECT_EQ(fittingWindowScale(c.w, c.h), c.fitting);
    EXPECT_EQ(nextWindowScale(1, c.w, c.h), c.afterOne);
    EXPECT_EQ(nextWindowScale(2, c.w, c.h), c.afterTwo);
    EXPECT_EQ(nextWindowScale(3, c.w, c.h), c.afterThree);
}

INSTANTIATE_TEST_SUITE_P(Present, PresentDisplayScaleTest, testing::ValuesIn(DISPLAYS), CaseName());

uint32_t at(BITMAP* bmp, int x, int y)
{
    return reinterpret_cast<uint32_t*>(bmp->line[y])[x];
}

// Allegro without a display and a page of scattered colours.
class PresentScalingTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!system_driver) {
            ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
        }
        set_color_depth(32);
        page = create_bitmap(PAGE_W, PAGE_H);
        std::srand(7);
        for (int y = 0; y < PAGE_H; y++)
            for (int x = 0; x < PAGE_W; x++)
                putpixel(page, x, y, makecol(std::rand() % 256, std::rand() % 256, std::rand() % 256));
    }
    void TearDown() override
    {
        destroy_bitmap(page);
        setPresentTarget(nullptr);
    }
    BITMAP* page = nullptr;
};

TEST_F(PresentScalingTest, WholeFactorsRepeatEveryPixelAsASquare)
{
    for (int factor : {2, 3}) {
        BITMAP* target = create_bitmap(PAGE_W * factor, PAGE_H * factor);
        scalePage(page, target);
        int wrong = 0;
        for (int y = 0; y < target->h; y++)
            for (int x = 0; x < target->w; x++)
                wrong += at(target, x, y) != at(page, x / factor, y / factor);
        EXPECT_EQ(wrong, 0) << "factor " << factor;
        destroy_bitmap(target);
    }
}

// One white row (or column) on black: at any factor its light adds up to
// the factor, as if every page row were exactly that tall. Copying the
// nearest row instead gives some rows once and some twice.
TEST_F(PresentScalingTest, EveryRowAndColumnGetsItsShareAtFractionalFactors)
{
    const int sizes[][2] = {{1440, 1080}, {1066, 800}, {1024, 768}, {2880, 2160}};
    for (const auto& size : sizes) {
        BITMAP* target = create_bitmap(size[0], size[1]);
        double factor = double(size[1]) / PAGE_H;
        for (int line : {0, 1, 2, 3, 4, 5, 17, 299, 598}) {
            clear_to_color(page, 0);
            hline(page, 0, line, PAGE_W - 1, makecol(255, 255, 255));
            vline(page, line, 0, PAGE_H - 1, makecol(255, 255, 255));
            scalePage(page, target);
            double rowLight = 0, columnLight = 0;
            for (int y = 0; y < target->h; y++)
                rowLight += getg32(at(target, target->w - 1, y)) / 255.0;
            for (int x = 0; x < target->w; x++)
                columnLight += getg32(at(target, x, target->h - 1)) / 255.0;
            EXPECT_NEAR(rowLight, factor, 0.02) << size[0] << "x" << size[1] << " row " << line;
            EXPECT_NEAR(columnLight, double(size[0]) / PAGE_W, 0.02)
                << size[0] << "x" << size[1] << " column " << line;
        }
        destroy_bitmap(target);
    }
}

// Each target pixel is the mean of the page over the part of it that the
// target pixel covers, worked out here the plain way.
double coverage(int pagePixel, int target, int pageSize, int targetSize)
{
    double from = double(target) * pageSize / targetSize;
    double to = double(target + 1) * pageSize / targetSize;
    double overlap = std::min(to, pagePixel + 1.0) - std::max(from, double(pagePixel));
    return overlap > 0 ? overlap / (to - from) : 0;
}

TEST_F(PresentScalingTest, EachTargetPixelIsTheMeanOfWhatItCovers)
{
    const int sizes[][2] = {{1440, 1080}, {1066, 800}, {1024, 768}};
    for (const auto& size : sizes) {
        BITMAP* target = create_bitmap(size[0], size[1]);
        scalePage(page, target);
        int worst = 0;
        for (int y = 0; y < target->h; y += 3) {
            int top = y * PAGE_H / target->h;
            for (int x = 0; x < target->w; x++) {
                int left = x * PAGE_W / target->w;
                double red = 0;
                for (int py = top; py <= std::min(top + 1, PAGE_H - 1); py++)
                    for (int px = left; px <= std::min(left + 1, PAGE_W - 1); px++)
                        red += getr32(at(page, px, py)) * coverage(px, x, PAGE_W, target->w) *
                               coverage(py, y, PAGE_H, target->h);
                worst = std::max(worst, std::abs(getr32(at(target, x, y)) - int(red + 0.5)));
            }
        }
        EXPECT_LE(worst, 2) << size[0] << "x" << size[1];
        destroy_bitmap(target);
    }
}

// Eight pixels at a time (AVX2, where the processor has it) and four at a
// time make the same picture to the byte, at every size the screens have.
TEST_F(PresentScalingTest, EightAtATimeAsFourAtATime)
{
    const int sizes[][2] = {{1440, 1080}, {1066, 800}, {1024, 768}, {1600, 1200}, {2880, 2160}};
    for (const auto& size : sizes) {
        BITMAP* wide = create_bitmap(size[0], size[1]);
        BITMAP* narrow = create_bitmap(size[0], size[1]);
        allowWideVectors(true);
        scalePage(page, wide);
        allowWideVectors(false);
        scalePage(page, narrow);
        allowWideVectors(true);
        int wrong = 0;
        for (int y = 0; y < size[1]; y++)
            for (int x = 0; x < size[0]; x++)
                wrong += at(wide, x, y) != at(narrow, x, y);
        EXPECT_EQ(wrong, 0) << size[0] << "x" << size[1];
        destroy_bitmap(wide);
        destroy_bitmap(narrow);
    }
}

TEST_F(PresentScalingTest, PresentPutsThePageBetweenBlackBars)
{
    BITMAP* target = create_bitmap(1920, 1080);
    clear_to_color(target, makecol(255, 0, 255));
    setPresentTarget(target);
    presentPage(page);
    BITMAP* expected = create_bitmap(1440, 1080);
    scalePage(page, expected);
    int wrong = 0;
    for (int y = 0; y < 1080; y++) {
        for (int x = 0; x < 1920; x++) {
            bool bar = x < 240 || x >= 1680;
            uint32_t want = bar ? uint32_t(makecol(0, 0, 0)) : at(expected, x - 240, y);
            wrong += at(target, x, y) != want;
        }
    }
    EXPECT_EQ(wrong, 0);
    destroy_bitmap(expected);
    destroy_bitmap(target);
}

// Pixels that are the same as those last shown are left alone on the
// target. Frames that change a little each (a pixel at either edge or in
// the middle, a pair of rows that one target row straddles at the
// fractional factors, a small patch, a long run, nothing, everything),
// drawn on two pages in turn and sometimes again on the page just shown,
// leave the target as a fresh present of each would.
TEST_F(PresentScalingTest, PixelsLeftAsShownGiveTheFreshPicture)
{
    const int sizes[][2] = {{800, 600}, {1600, 1200}, {1920, 1080}, {1280, 800}, {2400, 1800}, {640, 480}};
    struct Patch {
        int x, y, w, h;
    };
    const Patch patches[] = {{0, 0, 1, 1},     {799, 599, 1, 1}, {401, 1, 1, 2},   {3, 300, 5, 40},
                             {0, 0, 0, 0},     {797, 2, 3, 1},   {13, 597, 770, 2}, {0, 0, 800, 600},
                             {255, 77, 1, 1},  {798, 0, 2, 600}, {6, 450, 9, 9}};
    for (const auto& size : sizes) {
        BITMAP* target = create_bitmap(size[0], size[1]);
        clear_to_color(target, makecol(255, 0, 255));
        PresentArea area = presentArea(size[0], size[1]);
        BITMAP* expected = create_bitmap(area.w, area.h);
        BITMAP* pages[2] = {page, create_bitmap(PAGE_W, PAGE_H)};
        blit(page, pages[1], 0, 0, 0, 0, PAGE_W, PAGE_H);
        setPresentTarget(target);
        int frame = 0;
        for (const Patch& patch : patches) {
            // Every third frame draws again on the page shown last.
            BITMAP* drawn = pages[(frame % 3 == 2 ? frame - 1 : frame) % 2];
            if (patch.w > 0)
                rectfill(drawn, patch.x, patch.y, patch.x + patch.w - 1, patch.y + patch.h - 1,
                         makecol(frame * 20, 200, 255 - frame * 20));
            presentPage(drawn);
            scalePage(drawn, expected);
            long wrong = 0;
            for (int y = 0; y < size[1]; y++)
                for (int x = 0; x < size[0]; x++) {
                    bool inside = x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
                    uint32_t want = inside ? at(expected, x - area.x, y - area.y) : uint32_t(makecol(0, 0, 0));
                    wrong += at(target, x, y) != want;
                }
            EXPECT_EQ(wrong, 0) << size[0] << "x" << size[1] << ", frame " << frame;
            frame++;
        }
        destroy_bitmap(pages[1]);
        destroy_bitmap(expected);
        destroy_bitmap(target);
    }
}

// ---------------------------------------------------------------------------
// The same race on every screen

struct StepRecord {
    float pirateX, pirateY, lepX, cameraX, cameraY;
    int state, countdown;
    unsigned long long page;

    bool operator==(const StepRecord& o) const
    {
        return pirateX == o.pirateX && pirateY == o.pirateY && lepX == o.lepX &&
               cameraX == o.cameraX && cameraY == o.cameraY && state == o.state &&
               countdown == o.countdown && page == o.page;
    }
};

unsigned long long pageHash(BITMAP* bmp)
{
    unsigned long long hash = 1469598103934665603ULL;
    for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++)
            hash = (hash ^ at(bmp, x, y)) * 1099511628211ULL;
    return hash;
}

const int raceSteps = 400;

}  // namespace

class PresentSameRaceOnEveryScreenTest : public FlowTest {
protected:
    void TearDown() override
    {
        setPresentTarget(nullptr);
        FlowTest::TearDown();
    }

    // The race from a level start, the countdown included: right all along,
    // a jump now and then; before each step the target is the one chosen.
    std::vector<StepRecord> race(const std::vector<BITMAP*>& targets, int switchEvery)
    {
        startLevelOneAlike();
        std::vector<StepRecord> trace;
        for (int step = 0; step < raceSteps; step++) {
            setPresentTarget(targets[(step / switchEvery) % targets.size()]);
            key[KEY_RIGHT] = 1;
            key[KEY_UP] = step % 37 < 4;
            drawFrame();
            logicStep();
            trace.push_back({testActor.retPos().retXAsPos(), testActor.retPos().retYAsPos(),
                             lep.retX(), sx, sy, gameState, countdown,
                             pageHash(page[(curPage + 1) % 2])});
        }
        return trace;
    }
};

TEST_F(PresentSameRaceOnEveryScreenTest, ScaleOneTwoFullScreenAndSwitchingPlayAlike)
{
    BITMAP* window1 = create_bitmap(800, 600);
    BITMAP* window2 = create_bitmap(1600, 1200);
    BITMAP* fullHd = create_bitmap(1920, 1080);
    std::vector<StepRecord> first = race({window1}, raceSteps);
    struct Run {
        const char* name;
        std::vector<BITMAP*> targets;
        int switchEvery;
    };
    const Run runs[] = {
        {"window scale 2", {window2}, raceSteps},
        {"full screen 1920x1080", {fullHd}, raceSteps},
        {"switching every 7 steps", {window1, fullHd, window2}, 7},
    };
    for (const Run& run : runs) {
        std::vector<StepRecord> other = race(run.targets, run.switchEvery);
        ASSERT_EQ(other.size(), first.size());
        for (size_t i = 0; i < first.size(); i++)
            ASSERT_TRUE(other[i] == first[i])
                << run.name << ", step " << i + 1 << ": pirate " << first[i].pirateX << ","
                << first[i].pirateY << " / " << other[i].pirateX << "," << other[i].pirateY
                << ", state " << first[i].state << " / " << other[i].state << ", page "
                << first[i].page << " / " << other[i].page;
    }
    EXPECT_EQ(first.back().state, STATE_WON) << "the script wins the race";
    EXPECT_GT(first.back().pirateX, first.front().pirateX);
    // The last finished page is what the full-HD screen shows, scaled.
    BITMAP* expected = create_bitmap(1440, 1080);
    scalePage(page[(curPage + 1) % 2], expected);
    setPresentTarget(fullHd);
    presentPage(page[(curPage + 1) % 2]);
    int wrong = 0;
    for (int y = 0; y < 1080; y += 7)
        for (int x = 0; x < 1440; x += 5)
            wrong += at(fullHd, 240 + x, y) != at(expected, x, y);
    EXPECT_EQ(wrong, 0);
    for (BITMAP* b : {window1, window2, fullHd, expected})
        destroy_bitmap(b);
}
