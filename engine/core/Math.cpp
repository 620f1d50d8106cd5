/*
 * Implements the geometry that needs more than a one-line formula: lengths, rectangle tests and
 * the combining, applying and inverting of transforms.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Vec2::length() const { return std::sqrt(x * x + y * y); }

bool Rect::containsPoint(Vec2 p) const {
  return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& r) const {
  return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
           r.getMaxY() < getMinY());
}

// An empty rectangle still counts by its origin: (0,0,0,0) joined with (5,5,1,1) gives (0,0,6,6).
Rect Rect::unionWithRect(const Rect& r) const {
  float x0 = std::min(getMinX(), r.getMinX()), y0 = std::min(getMinY(), r.getMinY());
  float x1 = std::max(getMaxX(), r.getMaxX()), y1 = std::max(getMaxY(), r.getMaxY());
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect AffineTransform::applyToRect(const Rect& r) const {
  // A rotation can make any corner the outermost, so all four are mapped. A quarter turn (a 0, b
  // 1, c -1, d 0) takes (0,0,2,1) to (-1,0,1,2).
  Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
               apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec2& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Order matters: scaling by 2 and then moving by 3 gives tx 3, while moving first gives tx 6.
AffineTransform AffineTransform::concat(const AffineTransform& p) const {
  return {a * p.a + b * p.c,           a * p.b + b * p.d,           c * p.a + d * p.c,
          c * p.b + d * p.d,           tx * p.a + ty * p.c + p.tx, tx * p.b + ty * p.d + p.ty};
}

AffineTransform AffineTransform::inverse() const {
  float det = a * d - b * c;
  if (det == 0) return identity();
  float k = 1.0f / det;
  return {k * d, -k * b, -k * c, k * a, k * (c * ty - d * tx), k * (b * tx - a * ty)};
}

}  // namespace engine
