#include "engine/render/TriangleRaster.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The texel at an index of RGBA bytes, as one little-endian word (R in the low byte).
inline std::uint32_t texelAt(const std::uint8_t* texels, std::int64_t index) {
  const std::uint8_t* p = texels + index * 4;
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

// x / 255 rounded, exact for 0 <= x <= 255 * 255.
inline std::uint32_t div255(std::uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

inline std::uint32_t pack(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return r | (g << 8) | (b << 16) | (a << 24);
}

// Source (straight alpha, already tinted) over the destination pixel.
inline std::uint32_t blendOver(std::uint32_t d, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                               std::uint32_t a) {
  if (a == 255) return pack(r, g, b, 255);
  const std::uint32_t k = 255 - a;
  return pack(div255(r * a + (d & 0xff) * k), div255(g * a + ((d >> 8) & 0xff) * k),
              div255(b * a + ((d >> 16) & 0xff) * k), a + div255((d >> 24) * k));
}

inline std::uint32_t blendAdd(std::uint32_t d, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                              std::uint32_t a) {
  return pack(std::min<std::uint32_t>(255, (d & 0xff) + div255(r * a)),
              std::min<std::uint32_t>(255, ((d >> 8) & 0xff) + div255(g * a)),
              std::min<std::uint32_t>(255, ((d >> 16) & 0xff) + div255(b * a)), d >> 24);
}

// An interpolated colour channel, kept within a byte however far the steps drift.
inline std::uint32_t byteOf(float channel) { return std::uint32_t(std::clamp(channel, 0.0f, 255.0f)); }

// The affine map of an attribute over the triangle: value(x, y) = at0 + dx * (x - x0) + dy * (y - y0).
struct Gradient {
  float dx = 0, dy = 0;
};

Gradient gradientOf(const Vertex& a, const Vertex& b, const Vertex& c, float va, float vb, float vc,
                    float inverseArea) {
  const float x1 = b.position.x - a.position.x, y1 = b.position.y - a.position.y;
  const float x2 = c.position.x - a.position.x, y2 = c.position.y - a.position.y;
  return {((vb - va) * y2 - (vc - va) * y1) * inverseArea, ((vc - va) * x1 - (vb - va) * x2) * inverseArea};
}

// One edge of the triangle as a bound on x for each row: x(y) = x0 + slope * (y - y0),
// taken from the edge's upper end whichever triangle it belongs to, so two triangles
// sharing the edge compute the very same bound.
struct Edge {
  float x0 = 0, y0 = 0, slope = 0;
  bool left = false;  // the inside lies to the right of it
};

// A span reading one texel row, all inside the texture, with one flat colour.
template <bool Additive, bool Tinted>
void rowSpan(std::uint32_t* row, int x0, int x1, const std::uint8_t* src, std::int64_t fu, std::int64_t du,
             std::uint32_t fr, std::uint32_t fg, std::uint32_t fb, std::uint32_t fa) {
  // Unscaled (one texel a pixel): the texels are read in a straight run.
  const bool unscaled = du == 65536;
  const std::uint8_t* run = src + (fu >> 16) * 4 - std::int64_t(x0) * 4;
  for (int x = x0; x < x1; ++x, fu += du) {
    const std::uint32_t t = unscaled ? texelAt(run, x) : texelAt(src, fu >> 16);
    std::uint32_t a = t >> 24;
    if (a == 0) continue;
    if constexpr (!Tinted && !Additive) {
      if (a == 255) {
        row[x] = t;
        continue;
      }
    }
    std::uint32_t r = t & 0xff, g = (t >> 8) & 0xff, b = (t >> 16) & 0xff;
    if constexpr (Tinted) {
      r = div255(r * fr), g = div255(g * fg), b = div255(b * fb), a = div255(a * fa);
      if (a == 0) continue;
    }
    row[x] = Additive ? blendAdd(row[x], r, g, b, a) : blendOver(row[x], r, g, b, a);
  }
}

// The span of one row, drawn with the attributes stepped per pixel.
template <bool Textured, bool Flat, bool Additive>
void drawSpan(std::uint32_t* row, int x0, int x1, const RasterTexture& tex, float u, float v, float dudx,
              float dvdx, const float* colour, const float* dcolour) {
  // Texel coordinates in 16.16 fixed point; 64 bits so no uv, however wild, overflows.
  const double scaleU = double(tex.width) * 65536.0, scaleV = double(tex.height) * 65536.0;
  std::int64_t fu = 0, fv = 0, du = 0, dv = 0;
  if constexpr (Textured) {
    auto fixed = [](double value) {
      // Rounded, so an unscaled sprite steps exactly one texel a pixel.
      return std::isfinite(value) ? std::llround(std::clamp(value, -4.0e12, 4.0e12)) : std::int64_t(0);
    };
    fu = fixed(double(u) * scaleU);
    fv = fixed(double(v) * scaleV);
    du = fixed(double(dudx) * scaleU);
    dv = fixed(double(dvdx) * scaleV);
  }
  const std::int64_t maxU = tex.width - 1, maxV = tex.height - 1;
  float cr = colour[0], cg = colour[1], cb = colour[2], ca = colour[3];
  const std::uint32_t fr = std::uint32_t(cr), fg = std::uint32_t(cg), fb = std::uint32_t(cb),
                      fa = std::uint32_t(ca);
  const bool white = fr == 255 && fg == 255 && fb == 255;
  if constexpr (Textured && Flat) {
    // Most spans read along one texel row (axis-aligned sprites) and stay inside the
    // texture: no clamping and no row arithmetic per pixel.
    const std::int64_t last = fu + du * (x1 - x0 - 1);
    if (dv == 0 && (fv >> 16) >= 0 && (fv >> 16) <= maxV && std::min(fu, last) >= 0 &&
        (std::max(fu, last) >> 16) <= maxU) {
      const std::uint8_t* src = tex.texels + (fv >> 16) * tex.width * 4;
      if (white && fa == 255) return rowSpan<Additive, false>(row, x0, x1, src, fu, du, 255, 255, 255, 255);
      return rowSpan<Additive, true>(row, x0, x1, src, fu, du, fr, fg, fb, fa);
    }
  }
  for (int x = x0; x < x1; ++x) {
    std::uint32_t r, g, b, a;
    if constexpr (Textured) {
      const std::int64_t tx = std::clamp<std::int64_t>(fu >> 16, 0, maxU);
      const std::int64_t ty = std::clamp<std::int64_t>(fv >> 16, 0, maxV);
      fu += du;
      fv += dv;
      const std::uint32_t t = texelAt(tex.texels, ty * tex.width + tx);
      a = t >> 24;
      if (a == 0) {
        if constexpr (!Flat) cr += dcolour[0], cg += dcolour[1], cb += dcolour[2], ca += dcolour[3];
        continue;
      }
      r = t & 0xff;
      g = (t >> 8) & 0xff;
      b = (t >> 16) & 0xff;
      if constexpr (Flat) {
        if (!white) r = div255(r * fr), g = div255(g * fg), b = div255(b * fb);
        if (fa != 255) a = div255(a * fa);
      } else {
        r = div255(r * byteOf(cr)), g = div255(g * byteOf(cg)), b = div255(b * byteOf(cb));
        a = div255(a * byteOf(ca));
      }
    } else if constexpr (Flat) {
      r = fr, g = fg, b = fb, a = fa;
    } else {
      r = byteOf(cr), g = byteOf(cg), b = byteOf(cb), a = byteOf(ca);
    }
    if constexpr (!Flat) cr += dcolour[0], cg += dcolour[1], cb += dcolour[2], ca += dcolour[3];
    if (a == 0) continue;
    row[x] = Additive ? blendAdd(row[x], r, g, b, a) : blendOver(row[x], r, g, b, a);
  }
}

using SpanFn = void (*)(std::uint32_t*, int, int, const RasterTexture&, float, float, float, float,
                        const float*, const float*);

SpanFn spanFor(bool textured, bool flat, bool additive) {
  static const SpanFn table[8] = {
      drawSpan<false, false, false>, drawSpan<false, false, true>, drawSpan<false, true, false>,
      drawSpan<false, true, true>,   drawSpan<true, false, false>, drawSpan<true, false, true>,
      drawSpan<true, true, false>,   drawSpan<true, true, true>,
  };
  return table[(textured ? 4 : 0) | (flat ? 2 : 0) | (additive ? 1 : 0)];
}

}  // namespace

void rasterTriangle(const RasterTarget& target, const Vertex& a, const Vertex& b, const Vertex& c,
                    const RasterTexture& texture, bool additive) {
  const float area = (b.position.x - a.position.x) * (c.position.y - a.position.y) -
                     (c.position.x - a.position.x) * (b.position.y - a.position.y);
  if (!(std::fabs(area) > 1e-9f)) return;  // degenerate, or not finite
  const float minY = std::min({a.position.y, b.position.y, c.position.y});
  const float maxY = std::max({a.position.y, b.position.y, c.position.y});
  // Rows whose centre y + 0.5 lies in [minY, maxY).
  const int rowStart = std::max(target.rowBegin, int(std::ceil(minY - 0.5f)));
  const int rowStop = std::min(target.rowEnd, int(std::ceil(maxY - 0.5f)));
  if (rowStart >= rowStop) return;

  const Vertex* corners[3] = {&a, &b, &c};
  Edge edges[3];
  int edgeCount = 0;
  for (int i = 0; i < 3; ++i) {
    const Vertex* p = corners[i];
    const Vertex* q = corners[(i + 1) % 3];
    const Vertex* other = corners[(i + 2) % 3];
    if (p->position.y == q->position.y) continue;  // horizontal: the row range bounds it
    if (q->position.y < p->position.y) std::swap(p, q);
    Edge& e = edges[edgeCount++];
    e.x0 = p->position.x;
    e.y0 = p->position.y;
    e.slope = (q->position.x - p->position.x) / (q->position.y - p->position.y);
    // The third corner lies right of the edge line when the edge bounds the span on the left.
    const float side = (q->position.x - p->position.x) * (other->position.y - p->position.y) -
                       (q->position.y - p->position.y) * (other->position.x - p->position.x);
    e.left = side < 0;
  }

  const float inverseArea = 1.0f / area;
  const Gradient gu = gradientOf(a, b, c, a.uv.x, b.uv.x, c.uv.x, inverseArea);
  const Gradient gv = gradientOf(a, b, c, a.uv.y, b.uv.y, c.uv.y, inverseArea);
  auto same = [](Color4B x, Color4B y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
  const bool flat = same(a.color, b.color) && same(a.color, c.color);
  const float ca[4] = {float(a.color.r), float(a.color.g), float(a.color.b), float(a.color.a)};
  Gradient gc[4];
  if (!flat) {
    const float cb[4] = {float(b.color.r), float(b.color.g), float(b.color.b), float(b.color.a)};
    const float cc[4] = {float(c.color.r), float(c.color.g), float(c.color.b), float(c.color.a)};
    for (int k = 0; k < 4; ++k) gc[k] = gradientOf(a, b, c, ca[k], cb[k], cc[k], inverseArea);
  }
  const SpanFn span = spanFor(texture.texels != nullptr, flat, additive);
  const float dcolour[4] = {gc[0].dx, gc[1].dx, gc[2].dx, gc[3].dx};

  for (int y = rowStart; y < rowStop; ++y) {
    const float py = float(y) + 0.5f;
    float left = -INFINITY, right = INFINITY;
    for (int i = 0; i < edgeCount; ++i) {
      const float x = edges[i].x0 + edges[i].slope * (py - edges[i].y0);
      if (edges[i].left)
        left = std::max(left, x);
      else
        right = std::min(right, x);
    }
    // Pixels whose centre x + 0.5 lies in [left, right).
    const int x0 = std::max(0, int(std::ceil(std::max(left, -1.0f) - 0.5f)));
    const int x1 = std::min(target.width, int(std::ceil(std::min(right, float(target.width) + 1) - 0.5f)));
    if (x0 >= x1) continue;
    const float ox = float(x0) + 0.5f - a.position.x, oy = py - a.position.y;
    const float u = a.uv.x + gu.dx * ox + gu.dy * oy;
    const float v = a.uv.y + gv.dx * ox + gv.dy * oy;
    float colour[4] = {ca[0], ca[1], ca[2], ca[3]};
    if (!flat)
      for (int k = 0; k < 4; ++k) colour[k] = std::clamp(ca[k] + gc[k].dx * ox + gc[k].dy * oy, 0.0f, 255.0f);
    span(target.pixels + std::size_t(y) * std::size_t(target.width), x0, x1, texture, u, v, gu.dx, gv.dx,
         colour, dcolour);
  }
}

void rasterOverlay(const RasterTarget& target, Color4B color) {
  if (color.a == 0) return;
  for (int y = target.rowBegin; y < target.rowEnd; ++y) {
    std::uint32_t* row = target.pixels + std::size_t(y) * std::size_t(target.width);
    for (int x = 0; x < target.width; ++x) row[x] = blendOver(row[x], color.r, color.g, color.b, color.a);
  }
}

void rasterClear(const RasterTarget& target, Color4B color) {
  const std::uint32_t value = pack(color.r, color.g, color.b, color.a);
  std::fill(target.pixels + std::size_t(target.rowBegin) * std::size_t(target.width),
            target.pixels + std::size_t(target.rowEnd) * std::size_t(target.width), value);
}

}  // namespace engine
