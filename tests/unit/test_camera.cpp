/*
 * Runs the camera's step on a made-up pirate and checks how it pushes the pirate along, is dragged
 * by him, changes speed, stops at both ends of the level and catches a fall. A test sets the view
 * through sx and scrollSpeed, puts the pirate down with place(), and calls scroll() once for each
 * step. The view keeps its state between steps while place() renews only the pirate, so tables of
 * cases set the view again for each row.
 */
#include <gtest/gtest.h>

#include "pirate_start.h"

#include "movement/Camera.h"

// The camera's step on a pirate of the game's size and attributes.
class CameraTest : public testing::Test {
protected:
    void SetUp() override { place(60, 470); }
    void place(float x, float y)
    {
        // A new body each time, so no velocity is carried over; a test that needs one must set it
        // after place().
        pirate = PirateBody();
        pirate.pos = makeVector2(x, y, -1);
        pirate.vel = makeVector2(0, 0, -1);
        pirate.width = 120;
        pirate.height = 160;
        pirate.atts = pirateStartAtts();
    }
    bool scroll() { return view.move(pirate); }
    float x() { return pirate.pos.retXAsPos(); }
    float y() { return pirate.pos.retYAsPos(); }

    PirateBody pirate;
    Camera view = {0, 7.0f, Camera::NORMAL_SPEED};
    // These refer into view itself: writing them sets the camera, and reading them after scroll()
    // gives its new state.
    float& sx = view.x;
    float& scrollSpeed = view.speed;
};

TEST_F(CameraTest, TheFirstStepPushesThePirateToSeventyAndScrollsSeven)
{
    scroll();
    // The push counts from the view's place before it scrolls: 0 + 70, then 7 + 70 = 77.
    EXPECT_FLOAT_EQ(x(), 70.0f);
    EXPECT_FLOAT_EQ(y(), 470.0f);
    EXPECT_FLOAT_EQ(sx, 7.0f);
    scroll();
    EXPECT_FLOAT_EQ(x(), 77.0f);  // 63 right of the view in the drawn frame
    EXPECT_FLOAT_EQ(sx, 14.0f);
}

TEST_F(CameraTest, ThePushLeavesTheVelocityAlone)
{
    pirate.vel = makeVector2(-4, 2, -1);
    scroll();
    EXPECT_FLOAT_EQ(pirate.vel.retXAsPos(), -4.0f);
    EXPECT_FLOAT_EQ(pirate.vel.retYAsPos(), 2.0f);
}

TEST_F(CameraTest, APirateFarAheadDragsTheViewInWholePixels)
{
    struct Case { float startSx; float pirateX; float expectedSx; };
    // The drag ends only when the pirate is less than 400 ahead. In the last row 500 pixels leave
    // him at exactly 400, so one more follows: 0.5 + 501 + 7 = 508.5.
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
        scroll();
        EXPECT_FLOAT_EQ(sx, c.expectedSx) << "pirate at " << c.pirateX;
    }
}

TEST_F(CameraTest, AFastViewSlowsWhileThePirateIsBehindTheMiddle)
{
    // Behind the middle the speed moves by 0.4 a step towards 7 and rests when less than 0.4 above
    // it: 8 becomes 7.6, 6.9 becomes 7.3, and 7.3 stays.
    struct Case { float startSpeed; float pirateX; float expectedSpeed; };
    // 7.4 in single precision lies just above 7 + 0.4 in double precision.
    const Case cases[] = {{8.0f, 100, 7.6f}, {7.3f, 100, 7.3f}, {7.4f, 100, 7.0f}, {8.0f, 600, 8.0f}, {6.9f, 100, 7.3f}};
    for (const Case& c : cases) {
        sx = 0;
        scrollSpeed = c.startSpeed;
        place(c.pirateX, 470);
        scroll();
        EXPECT_FLOAT_EQ(scrollSpeed, c.expectedSpeed) << "from " << c.startSpeed;
    }
}

TEST_F(CameraTest, TheViewStopsAtTheLevelsRightEnd)
{
    struct Case { float startSx; float expectedSx; };
    const Case cases[] = {{11190, 11197}, {11193, 11200}, {11195, 11200}, {11200, 11200}};
    for (const Case& c : cases) {
        sx = c.startSx;
        // At 100 ahead neither the push nor the drag takes part. From 11195 the scroll would reach
        // 11202 and is held at 11200.
        place(c.startSx + 100, 470);
        scroll();
        EXPECT_FLOAT_EQ(sx, c.expectedSx) << "from " << c.startSx;
    }
    // The view is still at 11200 from the last row, so the pirate is behind it and is pushed to
    // 11200 + 70.
    place(11000, 470);
    scroll();
    EXPECT_FLOAT_EQ(x(), 11270.0f);  // the push still works there
}

TEST_F(CameraTest, FallingOutBelowEightHundredPutsThePirateBackOnTop)
{
    struct Case { float y; bool caught; };
    // The pirate is 160 high: at 640 his feet are at 800, which is not yet below; at 641 they are.
    for (const Case& c : {Case{640.0f, false}, Case{641.0f, true}, Case{900.0f, true}}) {
        sx = 1000;
        scrollSpeed = 7.0f;
        place(1200, c.y);
        pirate.vel = makeVector2(3, 20, -1);
        scroll();
        // The scroll comes before the catch: the view still moves 7, the pirate lands at 1007 + 70
        // = 1077, and the speed of -50 first counts on the next step.
        EXPECT_FLOAT_EQ(sx, 1007.0f);
        if (c.caught) {
            EXPECT_FLOAT_EQ(scrollSpeed, -50.0f);
            EXPECT_FLOAT_EQ(x(), 1077.0f);
            EXPECT_FLOAT_EQ(y(), -80.0f);
            EXPECT_FLOAT_EQ(pirate.vel.retXAsPos(), 0.0f);
            EXPECT_FLOAT_EQ(pirate.vel.retYAsPos(), 1.3f);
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
    scroll();
    ASSERT_EQ(scrollSpeed, -50.0f);
    int steps = 0;
    // From -50, 142 steps of 0.4 reach about 6.8 and the next about 7.2, where the speed rests.
    // The limit of 1000 ends the loop if it never gets there.
    while (scrollSpeed < view.normalSpeed && steps < 1000) {
        place(sx + 100, 300);
        scroll();
        steps++;
    }
    EXPECT_EQ(steps, 143);
    EXPECT_NEAR(scrollSpeed, 7.20005f, 1e-5);
    const float settled = scrollSpeed;
    for (int i = 0; i < 20; i++) {
        place(sx + 100, 300);
        scroll();
    }
    EXPECT_EQ(scrollSpeed, settled);
}

TEST_F(CameraTest, TheBoundAtZeroStopsTheViewRunningBack)
{
    sx = 20;
    scrollSpeed = -50.0f;
    place(100, 300);
    // 20 - 50 would be -30.
    scroll();
    EXPECT_EQ(sx, 0.0f);
}
