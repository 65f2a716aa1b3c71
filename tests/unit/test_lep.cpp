/*
 * Checks how far a Lep moves per step, when he counts as finished, what create() leaves alone and
 * where he is drawn. Before each test the fixture loads a finish line and a row of clouds into the
 * shared curMap and puts the runner at x 400. A step is measured as the difference between two
 * retX() reads, and the tests of random steps seed rand() first so that they repeat.
 */
#include <cstdlib>
#include <set>

#include "level_fixture.h"
#include "anim_fixture.h"
#include "shell_fixture.h"

class LepTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        level.finishAt(20);  // x 600
        level.cloudRow(3, 0, 30);  // in his path, and ignored
        level.load(curMap);
        runner.create(400, 70, 115, 111);
    }
    TestLevel level;
    Lep runner;
};

TEST_F(LepTest, AtSpeedEightEveryStepCoversEightToThirteenPixels)
{
    std::srand(0);
    runner.setSpeed(8.0f);
    std::set<int> seen;
    for (int i = 0; i < 500; i++) {
        float before = runner.retX();
        runner.move();
        float covered = runner.retX() - before;
        EXPECT_GE(covered, 8.0f);
        EXPECT_LE(covered, 13.0f);
        EXPECT_EQ(covered, float(int(covered)));
        seen.insert(int(covered));
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(LepTest, TheExtraFollowsTheSharedGenerator)
{
    runner.setSpeed(8.0f);
    // Seeded twice: once to look at the first number, once so that move() draws the same one.
    // Another draw ahead of it inside move() would break the match.
    std::srand(42);
    int r = std::rand();
    std::srand(42);
    runner.move();
    EXPECT_FLOAT_EQ(runner.retX(), 400.0f + 8.0f + r % 6);
}

TEST_F(LepTest, SpeedsWithoutAnExtraOrWithoutMotion)
{
    // Below 1.2 there is no extra step at all.
    struct Case { float speed; float covered; };
    const Case cases[] = {{0.0f, 0.0f}, {-3.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}};
    for (const Case& c : cases) {
        runner.create(400, 70, 115, 111);
        runner.setSpeed(c.speed);
        for (int i = 0; i < 10; i++)
            runner.move();
        EXPECT_FLOAT_EQ(runner.retX(), 400.0f + 10 * c.covered) << "speed " << c.speed;
    }
}

TEST_F(LepTest, FinishedOnceHeReachesTheLine)
{
    // Without create() he stands at 700, past the line at 600, yet is not finished; the runner
    // created at 700 below is.
    Lep idle;
    EXPECT_FALSE(idle.checkFinished(&curMap));
    EXPECT_EQ(idle.retX(), 700.0f);
    struct Case { int x; bool finished; };
    for (const Case& c : {Case{599, false}, Case{600, true}, Case{700, true}}) {
        runner.create(c.x, 70, 115, 111);
        EXPECT_EQ(runner.checkFinished(&curMap), c.finished) << c.x;
    }
}

TEST_F(LepTest, CreateKeepsTheSpeed)
{
    runner.setSpeed(8.0f);
    runner.create(10, 20, 30, 40);
    EXPECT_EQ(runner.retSpeed(), 8.0f);
    EXPECT_EQ(runner.retY(), 20.0f);
}

TEST_F(LepTest, HeIsDrawnFromHisBoxCornerNeverMirrored)
{
    const int body = makecol(10, 120, 30), sky = makecol(200, 200, 250);
    std::string anim = makeMarkedSprite("lep_sprite", body);
    ASSERT_FALSE(anim.empty());
    runner.setAnim(anim.c_str());
    clear_to_color(backgr, sky);
    runner.draw(backgr, 100, 0);
    // Corner at (400 - 100 - 57, 70 - 55) = (243, 15); its pink column is clear.
    EXPECT_EQ(pixel(243, 16), sky);
    EXPECT_EQ(pixel(244, 16), body);
    EXPECT_EQ(pixel(262, 24), body);
    // Just outside the body: 263 is one column past its right edge, and row 14 is one above the
    // corner's 15.
    EXPECT_EQ(pixel(263, 16), sky);
    EXPECT_EQ(pixel(250, 14), sky);
    runner.retAnim().destroy();  // frames are kept for the game's whole run, not a test's
}
