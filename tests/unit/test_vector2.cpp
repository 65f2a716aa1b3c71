/*
 * Checks Vector2 through its two readings, a direction and a position that equals the direction
 * times a length. A shared helper compares both, so a change that keeps the position but alters
 * the direction still fails. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "helpers/vector2.h"

struct Reading { float dirX, dirY, posX, posY; };

static void expectReading(const Vector2& v, Reading r)
{
    EXPECT_NEAR(v.retXAsDir(), r.dirX, 1e-6);
    EXPECT_NEAR(v.retYAsDir(), r.dirY, 1e-6);
    // Looser than for directions, because float rounding error grows with the length.
    EXPECT_NEAR(v.retXAsPos(), r.posX, 1e-5);
    EXPECT_NEAR(v.retYAsPos(), r.posY, 1e-5);
}

TEST(Vector2Test, SetVectorStoresDirectionAndLength)
{
    struct Case { float x, y, length; Reading expected; };
    const Case cases[] = {
        {3, 4, -1, {0.6f, 0.8f, 3, 4}},    // the game's way: length from (x, y)
        {3, 4, 10, {0.6f, 0.8f, 6, 8}},
        {3, 4, 0, {0.6f, 0.8f, 0, 0}},     // the direction survives a zero length
        {0, 0, -1, {0, 0, 0, 0}},
        {0, 0, 5, {0, 0, 0, 0}},
        {3, 4, NAN, {0.6f, 0.8f, 3, 4}},   // NaN keeps the computed length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.length);
        expectReading(Vector2(c.x, c.y, c.length), c.expected);
        // The factory function must give the same readings as the constructor.
        expectReading(makeVector2(c.x, c.y, c.length), c.expected);
    }
}

TEST(Vector2Test, DefaultIsTheZeroVector)
{
    expectReading(Vector2(), {0, 0, 0, 0});
    Vector2 v(3, 4, -1);
    expectReading(v.add(Vector2()), {0.6f, 0.8f, 3, 4});
}

TEST(Vector2Test, AddingSumsPositions)
{
    Vector2 pos(60, 470, -1);
    pos += makeVector2(2.5f, 1.3f, -1);
    EXPECT_NEAR(pos.retXAsPos(), 62.5f, 1e-4);
    EXPECT_NEAR(pos.retYAsPos(), 471.3f, 1e-4);

    Vector2 v(3, 4, -1);
    v += v;  // the argument is a copy, so this doubles
    expectReading(v, {0.6f, 0.8f, 6, 8});
    // A sum of zero length must read as direction 0, 0, not NaN from dividing by zero.
    expectReading(v + v.neg(), {0, 0, 0, 0});
    expectReading(Vector2(5, 0, -1) - Vector2(2, 0, -1), {1, 0, 3, 0});
}

TEST(Vector2Test, NegAndMultDifferInTheDirectionReading)
{
    Vector2 v(3, 4, -1);
    // The direction stays and the position flips, as with length -5: 0.6 * -5 = -3.
    expectReading(v.mult(-1), {0.6f, 0.8f, -3, -4});
    expectReading(v.neg(), {-0.6f, -0.8f, -3, -4});
    expectReading(-v, {-0.6f, -0.8f, -3, -4});
}

TEST(Vector2Test, NormalizeSetsUnitLength)
{
    Vector2 v(3, 4, 10);
    v.normalize();
    expectReading(v, {0.6f, 0.8f, 0.6f, 0.8f});
}

TEST(Vector2Test, DotProductUsesDirectionsOnly)
{
    Vector2 a(2, 0, -1), b(7, 0, -1), c(1, 0, -1), d(0, 5, -1);
    // Using the lengths too would give 2 * 7 = 14.
    EXPECT_FLOAT_EQ(a.dotProd(b), 1.0f);
    EXPECT_FLOAT_EQ(c | d, 0.0f);
}

TEST(Vector2Test, TurnsOnTheYDownScreen)
{
    // With y pointing down, the normal of a rightward vector points down the screen, while a
    // positive rotation turns it up.
    expectReading(Vector2(2, 0, -1).retNormal(), {0, 1, 0, 2});
    Vector2 up = Vector2(1, 0, -1).rotate(float(M_PI / 2));
    EXPECT_NEAR(up.retXAsPos(), 0, 1e-6);
    EXPECT_NEAR(up.retYAsPos(), -1, 1e-6);
}
