/*
 * Steps a pirate over small cloud maps and checks its landings, keys, items and drawing. A test
 * draws clouds into a TestLevel, loads it into the global curMap, sets the pirate down with
 * place() and then calls step() or land(). Only load() carries a drawing over to curMap, so it
 * must follow the last cloud. Positions are the centre of a 120 by 160 box, and cells measure 30
 * pixels, so row 18 has its top at 540.
 */
#include <cstring>
#include <string>

#include "level_fixture.h"
#include "anim_fixture.h"
#include "shell_fixture.h"
#include "game_data.h"
#include "pirate_start.h"

// A pirate of the game's size and attributes over a small level, stepped
// the way the logic step does: forces, keys, motion.
class ActorTest : public ShellTest {
protected:
    // The shell comes first, because place() hands the pirate the data pointer that
    // ShellTest::SetUp() fills.
    void SetUp() override
    {
        ShellTest::SetUp();
        level.load(curMap);
        place(200, 300);
    }
    void place(float x, float y)
    {
        TActorAtts atts = pirateStartAtts();
        pirate.create(makeVector2(x, y, -1), 120, 160, atts, nullptr);
        pirate.setDatafile(data);
    }
    // The key handler runs between clearing and moving, so its force acts in this step and does
    // not pile up over later ones.
    void step(void (Actor::*keyHandler)() = nullptr)
    {
        pirate.resetForces();
        if (keyHandler)
            (pirate.*keyHandler)();
        pirate.move(&curMap);
    }
    // Steps until the pirate stands on ground.
    void land()
    {
        // One step is taken before the flag is read, because place() keeps the flag of an earlier
        // landing and the loop would end at once.
        step();
        for (int i = 0; i < 200 && !pirate.retOnGround(); i++)
            step();
        ASSERT_TRUE(pirate.retOnGround());
    }
    float x() { return pirate.retPos().retXAsPos(); }
    float y() { return pirate.retPos().retYAsPos(); }
    float bottom() { return y() + 80; }
    float vx() { return pirate.retVel().retXAsPos(); }
    float vy() { return pirate.retVel().retYAsPos(); }
    void addItems(int kind, int count)
    {
        // All items lie on the pirate's centre, and each step takes one of them in the order
        // added.
        for (int i = 0; i < count; i++)
            curMap.addPowerup("missing.anm", int(x()), int(y()), kind);
    }

    TestLevel level;
    Actor pirate;
};

TEST_F(ActorTest, StandingStillLandsEveryOtherStep)
{
    // A landing leaves the bottom edge from 538 up to 539, and the step in between lets it sink by
    // at most 1.3. land() ends on a grounded step, so steps 0, 2 and 4 are airborne.
    level.cloudRow(18, 0, 20);
    level.load(curMap);
    land();
    for (int i = 0; i < 6; i++) {
        step();
        EXPECT_EQ(pirate.retOnGround(), i % 2 == 1) << "step " << i;
        EXPECT_GE(bottom(), 538.0f);
        EXPECT_LT(bottom(), 539.0f + 1.3f);
    }
}

TEST_F(ActorTest, UpHeldJumpsWithinTwoStepsOfStandingThenAfterEveryLanding)
{
    level.cloudRow(18, 0, 20);
    level.load(curMap);
    land();
    int jumpsStarted = 0;
    for (int i = 0; i < 120; i++) {
        // Only a change from not jumping to jumping counts as a new jump. The first may take two
        // steps, since a standing pirate is grounded every other step only.
        bool wasJumping = pirate.retJumping();
        step(&Actor::keyUp);
        if (!wasJumping && pirate.retJumping()) {
            jumpsStarted++;
            if (jumpsStarted == 1) {
                EXPECT_LE(i, 1);
            }
            EXPECT_FLOAT_EQ(vy(), 1.3f - 20.0f);
        }
    }
    EXPECT_GE(jumpsStarted, 3);
}

TEST_F(ActorTest, AFallOntoACellTopStopsTwoPixelsAboveIt)
{
    struct Case { int row; float startY; float startVy; };
    // A start at 455.5 has the bottom edge at 535.5, just 4.5 above row 18. At 37.3 a step the
    // pirate crosses more than a whole cell, so testing the end point alone could miss the ground.
    const Case cases[] = {
        {18, 300, 0}, {18, 100, 0}, {10, 40, 0}, {5, -200, 0}, {18, 455.5f, 0}, {18, 200, 37.3f},
    };
    for (const Case& c : cases) {
        TestLevel picture;
        picture.cloudRow(c.row, 0, 20);
        picture.load(curMap);
        place(200, c.startY);
        pirate.setVel(makeVector2(0, c.startVy, -1));
        land();
        int top = 30 * c.row;
        EXPECT_GE(bottom(), top - 2) << "row " << c.row << " from " << c.startY;
        EXPECT_LT(bottom(), top - 1) << "row " << c.row << " from " << c.startY;
        EXPECT_EQ(vy(), 0.0f);
        EXPECT_FALSE(pirate.retJumping());
    }
}

TEST_F(ActorTest, TheLeftmostColumnWithGroundInTheBandDecidesTheLanding)
{
    // The box spans columns 8 to 11; one cloud has its top at 420, the other
    // at 450, and this step's band of the bottom edge reaches both.
    struct Case { int leftRow; int rightRow; float expectedTop; };
    // The first case lands at 450 although the other cloud is higher, and the second at 420
    // although the other is lower, so height does not decide.
    const Case cases[] = {{15, 14, 450}, {14, 15, 420}};
    for (const Case& c : cases) {
        TestLevel picture;
        picture.cloud(8, c.leftRow);
        picture.cloud(10, c.rightRow);
        picture.load(curMap);
        place(300, 290);
        pirate.setVel(makeVector2(0, 40, -1));
        step();
        EXPECT_TRUE(pirate.retOnGround());
        EXPECT_GE(bottom(), c.expectedTop - 2) << "left row " << c.leftRow;
        EXPECT_LT(bottom(), c.expectedTop - 1) << "left row " << c.leftRow;
    }
}

TEST_F(ActorTest, CellsStopOnlyADownwardMove)
{
    level.cloudRow(10, 0, 20);  // top 300, bottom 329
    level.load(curMap);
    place(200, 400);            // box 320 to 479: inside the cloud band
    // Slowed by about 1.3 a step, the centre climbs some 105 pixels in five steps, from 400 to
    // about 295. It rises on until the bottom edge is above 300, and the same row then stops the
    // fall.
    pirate.setVel(makeVector2(12, -25, -1));
    for (int i = 0; i < 5; i++)
        step();
    EXPECT_LT(y(), 320.0f);     // passed up through it, sideways too
    EXPECT_GT(x(), 240.0f);
    land();
    EXPECT_GE(bottom(), 298.0f);
    EXPECT_LT(bottom(), 299.0f);
}

TEST_F(ActorTest, FrictionTakesItsAmountOrStopsTheRun)
{
    struct Case { float vx; float expected; };
    // Up to 0.4 either way the speed becomes exactly 0 and does not swing past it; 15 becomes
    // 14.6.
    const Case cases[] = {
        {0.4f, 0.0f}, {-0.4f, 0.0f}, {0.3f, 0.0f}, {1.0f, 0.6f}, {-1.0f, -0.6f}, {15.0f, 14.6f},
    };
    for (const Case& c : cases) {
        pirate.setVel(makeVector2(c.vx, 0, -1));
        pirate.applyFriction();
        EXPECT_FLOAT_EQ(vx(), c.expected) << "from " << c.vx;
    }
}

TEST_F(ActorTest, TheArrowKeysAccelerateUpToTheCapOnly)
{
    struct Case { float vx; void (Actor::*key)(); bool grounded; float expected; };
    // A key pushes half as hard in the air: 15 - 1.25 = 13.75 against 15 - 2.5 = 12.5. The cap is
    // compared before the push, so 14.9 still gains 1.25 and ends at 16.15.
    const Case cases[] = {
        {15.0f, &Actor::keyRight, false, 15.0f},
        {15.0f, &Actor::keyLeft, false, 13.75f},
        {14.9f, &Actor::keyRight, false, 16.15f},
        {-15.0f, &Actor::keyLeft, false, -15.0f},
        {-15.0f, &Actor::keyRight, false, -13.75f},
        {15.0f, &Actor::keyRight, true, 15.0f},
        {15.0f, &Actor::keyLeft, true, 12.5f},
        {0.0f, &Actor::keyDown, true, 0.0f},
    };
    for (const Case& c : cases) {
        TestLevel picture;
        if (c.grounded)
            picture.cloudRow(18, 0, 399);
        picture.load(curMap);
        place(200, c.grounded ? 300 : 100);
        if (c.grounded)
            land();
        // The parts of step() are spelled out, because the speed must be set after the landing and
        // before the key.
        pirate.resetForces();
        pirate.setVel(makeVector2(c.vx, 0, -1));
        (pirate.*c.key)();
        pirate.move(&curMap);
        EXPECT_NEAR(vx(), c.expected, 1e-4) << "from " << c.vx << (c.grounded ? " on ground" : " in air");
    }
}

TEST_F(ActorTest, ItemsChangeTheAttributesWithinTheirLimits)
{
    struct Case {
        int kind; int count; int finalLevel; bool jumpRow;
        float maxSpeed; float accel; float jumpPower; int message;
    };
    // A level is worth 1 of top speed and 0.1 of acceleration, or 2 of jump power: four speed-ups
    // give 15 + 4 = 19, three jump losses 20 - 6 = 14. Each count is one more than the limit lets
    // through.
    const Case cases[] = {
        {ITEM_SPEED_UP, 5, 4, false, 19.0f, 2.9f, 20.0f, PHRASE_SPEED_BOOST},
        {ITEM_SPEED_DOWN, 4, -3, false, 12.0f, 2.2f, 20.0f, PHRASE_SPEED_LOSS},
        {ITEM_JUMP_UP, 5, 4, true, 15.0f, 2.5f, 28.0f, PHRASE_JUMP_BOOST},
        {ITEM_JUMP_DOWN, 4, -3, true, 15.0f, 2.5f, 14.0f, PHRASE_JUMP_LOSS},
    };
    for (const Case& c : cases) {
        level.load(curMap);
        place(200, 100);
        addItems(c.kind, c.count);
        for (int i = 0; i < c.count; i++) {
            step();
            EXPECT_FALSE(curMap.retPowerup(i)->retActive()) << "kind " << c.kind;
            int level = c.jumpRow ? pirate.retJumpLevel() : pirate.retSpeedLevel();
            bool effective = i < c.count - 1;
            // Speed-down items give -1, -2, -3 and again -3. An item that works leaves the timer
            // at 39 after its step; one without effect lets it run on to 38.
            int expectedLevel = effective ? (c.finalLevel > 0 ? i + 1 : -(i + 1)) : c.finalLevel;
            EXPECT_EQ(level, expectedLevel) << "kind " << c.kind << " item " << i;
            // The last item is over the limit: gone without message or sound.
            EXPECT_EQ(pirate.retMessageTimer(), effective ? 39 : 38) << "kind " << c.kind;
        }
        EXPECT_EQ(c.jumpRow ? pirate.retSpeedLevel() : pirate.retJumpLevel(), 0);
        EXPECT_FLOAT_EQ(pirate.retAtts().maxSpeed, c.maxSpeed) << "kind " << c.kind;
        EXPECT_NEAR(pirate.retAtts().accel, c.accel, 1e-5) << "kind " << c.kind;
        EXPECT_FLOAT_EQ(pirate.retAtts().jumpPower, c.jumpPower) << "kind " << c.kind;
        EXPECT_FLOAT_EQ(pirate.retAtts().friction, 0.4f);
        EXPECT_STREQ(pirate.retMessage(), phrases[c.message]);
    }
}

TEST_F(ActorTest, AnItemOfKindZeroDoesNothing)
{
    addItems(0, 1);
    step();
    EXPECT_FALSE(curMap.retPowerup(0)->retActive());
    EXPECT_EQ(pirate.retMessageTimer(), 0);
    EXPECT_EQ(pirate.retSpeedLevel(), 0);
    EXPECT_EQ(pirate.retJumpLevel(), 0);
}

TEST_F(ActorTest, TheMessageShowsForThirtyNineStepsInTheCurrentLanguage)
{
    switchLanguage();
    addItems(1, 1);
    // The timer reads 39 after the step that takes the item and 1 after the 39th, so 39 of the 60
    // readings are above zero.
    int shown = 0;
    for (int i = 0; i < 60; i++) {
        step();
        shown += pirate.retMessageTimer() > 0;
    }
    EXPECT_EQ(shown, 39);
    EXPECT_STREQ(pirate.retMessage(), "Vitesse Superbe!!");
}

TEST_F(ActorTest, ALongPhraseIsCutToTheMessageBuffer)
{
    // With its closing zero the phrase takes 150 bytes, which the phrase row must hold.
    std::string longPhrase(149, 'x');
    std::strcpy(english[PHRASE_SPEED_BOOST], longPhrase.c_str());
    addItems(1, 1);
    step();
    EXPECT_EQ(std::string(pirate.retMessage()), longPhrase.substr(0, 79));
}

TEST_F(ActorTest, LevelStartResetsItemsButKeepsTheGroundFlags)
{
    level.cloudRow(18, 0, 20);
    level.load(curMap);
    addItems(3, 1);
    land();
    EXPECT_EQ(pirate.retJumpLevel(), 1);
    // A second create() on the same Actor clears the item levels, while the ground flag waits for
    // the next step.
    place(200, 300);
    EXPECT_EQ(pirate.retJumpLevel(), 0);
    EXPECT_FLOAT_EQ(pirate.retAtts().jumpPower, 20.0f);
    EXPECT_TRUE(pirate.retOnGround());
    EXPECT_EQ(pirate.retVel().retXAsPos(), 0.0f);
}

TEST_F(ActorTest, FinishedOnceTheCentreReachesTheLine)
{
    level.finishAt(10);  // x 300
    level.load(curMap);
    Actor idle;
    EXPECT_FALSE(idle.checkFinished(&curMap));
    struct Case { float x; bool finished; };
    for (const Case& c : {Case{299.9f, false}, Case{300.0f, true}, Case{420.0f, true}}) {
        place(c.x, 100);
        EXPECT_EQ(pirate.checkFinished(&curMap), c.finished) << c.x;
    }
}

TEST_F(ActorTest, FacingFollowsTheLastHorizontalMotionPerDrawnFrame)
{
    pirate.setVel(makeVector2(-3, 5, -1));
    EXPECT_FALSE(pirate.retFacingLeft());  // not before the frame is drawn
    struct Case { float vx; bool facingLeft; };
    // Zero speed keeps the side of the case before, so the order matters: -3 turns left and 0
    // stays left, 2 turns right and 0 stays right.
    const Case cases[] = {{-3, true}, {0, true}, {2, false}, {0, false}, {-0.5f, true}};
    for (const Case& c : cases) {
        pirate.setVel(makeVector2(c.vx, 5, -1));
        pirate.draw(backgr, 0, 0);
        EXPECT_EQ(pirate.retFacingLeft(), c.facingLeft) << c.vx;
    }
}

// The fake datafile's marks are plain squares: plus, minus and bar each in a
// colour of their own.
TEST_F(ActorTest, TheItemDisplayShowsOneMarkPerLevel)
{
    const int plus = makecol(60, 100, 50), minus = makecol(70, 100, 50), bar = makecol(80, 100, 50);
    const int sky = makecol(200, 200, 250);
    struct Case { int speedKind; int speedItems; int jumpKind; int jumpItems; int speedRow[4]; int jumpRow[4]; };
    // Level 0 shows a single bar, -2 two minus marks, 4 four plus marks; unused slots keep the sky
    // colour.
    const Case cases[] = {
        {1, 0, 3, 0, {bar, sky, sky, sky}, {bar, sky, sky, sky}},
        {2, 2, 3, 3, {minus, minus, sky, sky}, {plus, plus, plus, sky}},
        {1, 4, 4, 3, {plus, plus, plus, plus}, {minus, minus, minus, sky}},
    };
    for (const Case& c : cases) {
        level.load(curMap);
        place(200, 100);
        addItems(c.speedKind, c.speedItems);
        addItems(c.jumpKind, c.jumpItems);
        for (int i = 0; i < c.speedItems + c.jumpItems; i++)
            step();
        clear_to_color(backgr, sky);
        pirate.draw(backgr, 0, 0);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(pixel(655 + 30 * i, 22), c.speedRow[i]) << "speed mark " << i;
            EXPECT_EQ(pixel(655 + 30 * i, 52), c.jumpRow[i]) << "jump mark " << i;
        }
    }
}

TEST_F(ActorTest, TheMessageIsDrawnInRedWhileItsTimerRuns)
{
    const int red = makecol(200, 0, 0);
    auto redInMessageRow = [&]() {
        int found = 0;
        for (int y = 100; y < 108; y++)
            for (int x = 340; x < 460; x++)
                found += pixel(x, y) == red;
        return found;
    };
    // The page may still carry another test's drawing, so it is wiped before red is counted.
    clear_to_color(backgr, 0);
    pirate.draw(backgr, 0, 0);
    EXPECT_EQ(redInMessageRow(), 0);
    addItems(1, 1);
    step();
    pirate.draw(backgr, 0, 0);
    EXPECT_GT(redInMessageRow(), 0);
}

// A one-frame animation whose leftmost column is mask pink shows where the
// frame's corner goes and which way it is mirrored.
TEST_F(ActorTest, TheSpriteSitsOnTheBoxCornerAndMirrorsWhenFacingLeft)
{
    const int body = makecol(10, 120, 30), sky = makecol(200, 200, 250);
    std::string anim = makeMarkedSprite("pirate_sprite", body);
    ASSERT_FALSE(anim.empty());
    TActorAtts atts = pirateStartAtts();
    // place() gives no animation, so the pirate is created again here. The fraction of 300.7 is
    // cut off before the corner is worked out.
    pirate.create(makeVector2(300.7f, 200, -1), 120, 160, atts, anim.c_str());
    struct Case { float vx; int pinkX; int bodyX; };
    // The box's corner is at (300 - 60 - 100, 200 - 80 - 0) = (140, 120).
    const Case cases[] = {{2, 140, 159}, {-2, 159, 140}};
    for (const Case& c : cases) {
        pirate.setVel(makeVector2(c.vx, 0, -1));
        clear_to_color(backgr, sky);
        pirate.draw(backgr, 100, 0);
        // The frame covers x 140 to 159 and y 120 to 129; its pink column lets the sky through at
        // 140, or at 159 when mirrored.
        EXPECT_EQ(pixel(c.pinkX, 121), sky) << "moving " << c.vx;
        EXPECT_EQ(pixel(c.bodyX, 121), body) << "moving " << c.vx;
        EXPECT_EQ(pixel(150, 119), sky);
        EXPECT_EQ(pixel(150, 129), body);
        EXPECT_EQ(pixel(150, 130), sky);
    }
    pirate.retAnim().destroy();  // frames are kept for the game's whole run, not a test's
}

TEST(ActorAnimationsTest, CharactersHaveRunningCyclesOfTheirBoxSize)
{
    struct Character {
        const char* anm;
        int minFrames, w, h;
    };
    const Character characters[] = {
        {"animations/pirate.anm", 6, PIRATE_WIDTH, PIRATE_HEIGHT},
        {"animations/lep.anm", 4, LEP_WIDTH, LEP_HEIGHT},
    };
    // The sprite is drawn from the corner of the box, so frames of another size would not match
    // the box that lands.
    for (const Character& c : characters) {
        expectAnimation(c.anm);
        Description d;
        // The assertions stop the test before d or the frames are used after a failed read.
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
