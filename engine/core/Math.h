/*
 * Small value types for geometry and colour, copied freely and owning nothing. Rect is built from
 * Vec2 and Size, and AffineTransform maps both points and rectangles, so layout and hit tests can
 * move between coordinate spaces with concat, apply and inverse.
 */
#pragma once
// Points, sizes, rectangles, colours and 2D affine transforms (design points, y up).
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  // Exact comparison without a tolerance: values that reach the same point by different arithmetic
  // may differ.
  constexpr bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(Vec2 o) const { return !(*this == o); }
  float length() const;
  float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(Size o) const { return width == o.width && height == o.height; }
  constexpr bool operator!=(Size o) const { return !(*this == o); }
};

// origin is the corner with the smallest x and y, and the maxima are derived by adding the size.
// The tests and the union rely on width and height not being negative; applyToRect returns such a
// rectangle even when the transform mirrors.
struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
  float getMinX() const { return origin.x; }
  float getMidX() const { return origin.x + size.width / 2; }
  float getMaxX() const { return origin.x + size.width; }
  float getMinY() const { return origin.y; }
  float getMidY() const { return origin.y + size.height / 2; }
  float getMaxY() const { return origin.y + size.height; }
  bool containsPoint(Vec2 p) const;    // edges included
  bool intersectsRect(const Rect& r) const;  // touching edges count as intersecting
  Rect unionWithRect(const Rect& r) const;
  bool operator==(const Rect& r) const { return origin == r.origin && size == r.size; }
};

// The default is white, the neutral value when colours are multiplied.
struct Color3B {
  std::uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(Color3B o) const { return r == o.r && g == o.g && b == o.b; }
  constexpr bool operator!=(Color3B o) const { return !(*this == o); }
};
// The default is opaque white.
struct Color4B {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// | a c tx |
// | b d ty |  applied to column vectors (x, y, 1).
struct AffineTransform {
  // The defaults form the identity, which is why identity() can return an empty initialiser.
  // Fields are listed column by column, and aggregate initialisation depends on this order.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static constexpr AffineTransform identity() { return {}; }
  // With a = d = 2 and tx = 3, the point (1, 1) becomes (5, 2): scaling comes before the
  // translation.
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Rect applyToRect(const Rect& r) const;  // axis-aligned bounds of the transformed rectangle
  AffineTransform concat(const AffineTransform& parent) const;  // this, then parent
  // Gives the identity when the determinant is 0, as with a scale of 0 on one axis.
  AffineTransform inverse() const;
};

}  // namespace engine
