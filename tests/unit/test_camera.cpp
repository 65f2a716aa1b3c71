#include "level_fixture.h"
#include "pirate_start.h"
#include "shell_fixture.h"

// The camera works on the game's own pirate, testActor, in an empty level.
class CameraTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        level.load(curMap);
        place(60, 470);
        sx = 0;
        sy = 0;
        scrollSpeed = 7.0f;
    }
    void place(float x, float y)
    {
        TActorAtts atts = pirateStartAtts();
        testActor.create(makeVector2(x, y, -1), 120, 160, atts, nullptr);
        testActor.setDatafile(data);
    }
    float x() { return testActor.retPos().retXAsPos(); }
    float y() { return testActor.retPos().retYAsPos(); }

    TestLevel level;
};

TEST_F(CameraTest, TheFirstStepPushesThePirateToSeventyAndScrollsSeven)
{
    scrollRight();
    EXPECT_FLOAT_EQ(x(), 70.0f);
    EXPECT_FLOAT_EQ(y(), 470.0f);
    EXPECT_FLOAT_EQ(sx, 7.0f);
    scrollRight();
    EXPECT_FLOAT_EQ(x(), 77.0f);  // 63 right of the view in the drawn frame
    EXPECT_FLOAT_EQ(sx, 14.0f);
}

TEST_F(CameraTest, ThePushLeavesTheVelocityAlone)
{
    testActor.setVel(makeVector2(-4, 2, -1));
    scrollRight();
    EXPECT_FLOAT_EQ(testActor.retVel().retXAsPos(), -4.0f);
    EXPECT_FLOAT_EQ(testActor.retVel().retYAsPos(), 2.0f);
}

TEST_F(CameraTest, APirateFarAheadDragsTheViewInWholePixels)
{
    struct Case { float startSx; float pirateX; float expectedSx; };
    const Case cases[] = {
        {0, 450.5f, 58},      // dragged to 51, then the normal 7
        {100, 499.5f, 107},   // less than 400 ahead: no drag
        {100, 500.5f, 108},   // 400.5 ahead: one pixel
        {0.5f, 900.5f, 508.5f},
    };
    for (const Case& c : cases) {
        sx = c.startSx;
        scrollSpeed = 7.0f;
        place(c.pirateX, 470);
        scrollRight();
        EXPECT_FLOAT_EQ(sx, c.expectedSx) << "pirate at " << c.pirateX;
    }
}

TEST_F(CameraTest, AFastViewSlowsWhileThePirateIsBehindTheMiddle)
{
    struct Case { float startSpeed; float pirateX; float expectedSpeed; };
    // 7.4 in single precision lies just above 7 + 0.4 in double precision.
    const Case cases[] = {{8.0f, 100, 7.6f}, {7.3f, 100, 7.3f}, {7.4f, 100, 7.0f}, {8.0f, 600, 8.0f}, {6.9f, 100, 7.3f}};
    for (const Case& c : cases) {
        sx = 0;
        scrollSpeed = c.startSpeed;
        place(c.pirateX, 470);
        scrollRight();
        EXPECT_FLOAT_EQ(scrollSpeed, c.expectedSpeed) << "from " << c.startSpeed;
    }
}

TEST_F(CameraTest, TheViewStopsAtTheLevelsRightEnd)
{
    struct Case { float startSx; float expectedSx; };
    const Case cases[] = {{11190, 11197}, {11193, 11200}, {11195, 11200}, {11200, 11200}};
    for (const Case& c : cases) {
        sx = c.startSx;
        place(c.startSx + 100, 470);
        scrollRight();
        EXPECT_FLOAT_EQ(sx, c.expectedSx) << "from " << c.startSx;
    }
    place(11000, 470);
    scrollRight();
    EXPECT_FLOAT_EQ(x(), 11270.0f);  // the push still works there
}

TEST_F(CameraTest, FallingOutBelowEightHundredPutsThePirateBackOnTop)
{
    struct Case { float y; bool caught; };
    for (const Case& c : {Case{640.0f, false}, Case{641.0f, true}, Case{900.0f, true}}) {
        sx = 1000;
        scrollSpeed = 7.0f;
        place(1200, c.y);
        testActor.setVel(makeVector2(3, 20, -1));
        scrollRight();
        EXPECT_FLOAT_EQ(sx, 1007.0f);
        if (c.caught) {
            EXPECT_FLOAT_EQ(scrollSpeed, -50.0f);
            EXPECT_FLOAT_EQ(x(), 1077.0f);
            EXPECT_FLOAT_EQ(y(), -80.0f);
            EXPECT_FLOAT_EQ(testActor.retVel().retXAsPos(), 0.0f);
            EXPECT_FLOAT_EQ(testActor.retVel().retYAsPos(), 1.3f);
        } else {
            EXPECT_FLOAT_EQ(scrollSpeed, 7.0f);
            EXPECT_FLOAT_EQ(y(), c.y);
        }
    }
}

TEST_F(CameraTest, AfterAFallTheSpeedSettlesAboveTheNormalOneIn143Steps)
{
    sx = 3000;
    place(3100, 900);
    scrollRight();
    ASSERT_EQ(scrollSpeed, -50.0f);
    int steps = 0;
    while (scrollSpeed < normScrollSpeed && steps < 1000) {
        place(sx + 100, 300);
        scrollRight();
        steps++;
    }
    EXPECT_EQ(steps, 143);
    EXPECT_NEAR(scrollSpeed, 7.20005f, 1e-5);
    const float settled = scrollSpeed;
    for (int i = 0; i < 20; i++) {
        place(sx + 100, 300);
        scrollRight();
    }
    EXPECT_EQ(scrollSpeed, settled);
}

TEST_F(CameraTest, TheBoundAtZeroStopsTheViewRunningBack)
{
    sx = 20;
    scrollSpeed = -50.0f;
    place(100, 300);
    scrollRight();
    EXPECT_EQ(sx, 0.0f);
}

TEST_F(CameraTest, EachCatchCountsOneFallUntilTheNextLevelStart)
{
    fallsCaught = 0;
    sx = 1000;
    for (int fall = 1; fall <= 2; fall++) {
        place(1200, 900);
        scrollRight();
        EXPECT_EQ(fallsCaught, fall);
        place(sx + 100, 300);  // running back: speed below zero, no fall
        scrollRight();
        EXPECT_EQ(fallsCaught, fall);
    }
    curLevel = 1;
    gameStart();
    EXPECT_EQ(fallsCaught, 0);
}
