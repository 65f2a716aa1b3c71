/*
 * Splits each vector into a unit direction and a length, so sums and turns first multiply back to
 * positions and then normalize the result.
 */
#include "helpers/vector2.h"

#include <cmath>

Vector2::Vector2() : x(0), y(0), length(0) {}

Vector2::Vector2(float x, float y, float length)
{
    setVector(x, y, length);
}

void Vector2::setVector(float newX, float newY, float newLength)
{
    x = newX;
    y = newY;
    normalize();
    // With (3, 4) the direction is (0.6, 0.8): length -1 keeps the measured 5, length 10 gives
    // position (6, 8).
    if (newLength >= 0)
        length = newLength;
}

void Vector2::normalize()
{
    // Needs full coordinates in x and y; on a stored unit direction it would reset the length to
    // about 1.
    length = std::sqrt(x * x + y * y);
    if (length != 0) {
        x /= length;
        y /= length;
    }
}

Vector2 Vector2::add(Vector2 v) const
{
    Vector2 sum = *this;
    sum.x = retXAsPos() + v.retXAsPos();
    sum.y = retYAsPos() + v.retYAsPos();
    sum.normalize();
    return sum;
}

Vector2 Vector2::neg() const
{
    Vector2 negated = *this;
    negated.x = -x;
    negated.y = -y;
    return negated;
}

Vector2 Vector2::mult(float factor) const
{
    Vector2 scaled = *this;
    scaled.length *= factor;
    return scaled;
}

float Vector2::dotProd(const Vector2& v) const
{
    // Directions only, so lengths don't count.
    return x * v.x + y * v.y;
}

Vector2 Vector2::rotate(float angle) const
{
    float px = retXAsPos();
    float py = retYAsPos();
    Vector2 turned;
    // A quarter turn (pi/2) takes (1, 0) to about (0, -1).
    turned.x = px * std::cos(angle) + py * std::sin(angle);
    turned.y = -px * std::sin(angle) + py * std::cos(angle);
    turned.normalize();
    return turned;
}

Vector2 Vector2::retNormal() const
{
    return Vector2(-y, x, length);
}

Vector2& Vector2::operator+=(const Vector2& v)
{
    *this = add(v);
    return *this;
}

Vector2& Vector2::operator-=(const Vector2& v)
{
    *this = add(v.neg());
    return *this;
}

Vector2 makeVector2(float x, float y, float length)
{
    return Vector2(x, y, length);
}
