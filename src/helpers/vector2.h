// Vector2: the position, velocity and force type of the game. It stores a unit
// direction and a length apart; coordinates are read either as the direction
// (retXAsDir) or as the position, direction times length (retXAsPos).
#ifndef VECTOR2_H
#define VECTOR2_H

class Vector2 {
public:
    Vector2();
    // A negative (or NaN) length takes the length of (x, y).
    Vector2(float x, float y, float length);
    void setVector(float x, float y, float length);

    float retXAsDir() const { return x; }
    float retYAsDir() const { return y; }
    float retXAsPos() const { return x * length; }
    float retYAsPos() const { return y * length; }

    void normalize();
    Vector2 add(Vector2 v) const;
    Vector2 neg() const;
    Vector2 mult(float factor) const;
    float dotProd(const Vector2& v) const;
    Vector2 rotate(float angle) const;
    Vector2 retNormal() const;

    Vector2 operator+(const Vector2& v) const { return add(v); }
    Vector2 operator-() const { return neg(); }
    Vector2 operator-(const Vector2& v) const { return add(v.neg()); }
    Vector2& operator+=(const Vector2& v);
    Vector2& operator-=(const Vector2& v);
    Vector2 operator*(const float& factor) const { return mult(factor); }
    float operator|(const Vector2& v) const { return dotProd(v); }

private:
    float x;
    float y;
    float length;
};

Vector2 makeVector2(float x, float y, float length);

#endif
