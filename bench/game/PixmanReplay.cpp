/*
 * Replays a list of draw commands through pixman into a frame buffer held in memory. prepare()
 * converts each texture once and caches it by address; draw() clears the frame, composites the
 * vertices six at a time as quads, then blends the overlay on top. Call prepare() first: a texture
 * missing from the cache is drawn as a solid quad in its vertex colour.
 */
#include "bench/game/PixmanReplay.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace bench {

PixmanReplay::PixmanReplay(int width, int height, engine::Size design)
    : width_(width), height_(height), design_(design), frame_(std::size_t(width) * height) {
  // pixman draws straight into frame_ without owning it, so the vector must not be resized while
  // target_ exists. The stride is in bytes, four per pixel.
  target_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, frame_.data(), width * 4);
}

PixmanReplay::~PixmanReplay() {
  for (auto& [texture, image] : textures_) pixman_image_unref(image.second);
  pixman_image_unref(target_);
}

void PixmanReplay::prepare(const std::vector<engine::DrawCommand>& commands) {
  for (const engine::DrawCommand& c : commands) {
    if (!c.texture || textures_.count(c.texture)) continue;
    const int w = c.texture->getPixelsWide(), h = c.texture->getPixelsHigh();
    std::vector<std::uint32_t> bits(std::size_t(w) * h);
    const std::uint8_t* p = c.texture->getPixels().data();
    for (std::size_t i = 0; i < bits.size(); ++i, p += 4) {
      const std::uint32_t a = p[3];
      // pixman expects colour premultiplied by alpha, packed here as ARGB. For example, red 200 at
      // alpha 128 becomes 200 * 128 / 255 = 100.
      bits[i] = a << 24 | (p[0] * a / 255) << 16 | (p[1] * a / 255) << 8 | (p[2] * a / 255);
    }
    pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, bits.data(), w * 4);
    pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    // The image points into bits; moving the vector hands over the same heap buffer, so that
    // pointer stays valid, where a copy would leave it dangling.
    textures_[c.texture] = {std::move(bits), image};
  }
}

void PixmanReplay::draw(const std::vector<engine::DrawCommand>& commands, engine::Color4B overlay) {
  const float sx = float(width_) / design_.width, sy = float(height_) / design_.height;
  pixman_color_t black{0, 0, 0, 0xffff};
  pixman_box32_t all{0, 0, width_, height_};
  pixman_image_fill_boxes(PIXMAN_OP_SRC, target_, &black, 1, &all);
  for (const engine::DrawCommand& c : commands) {
    auto it = c.texture ? textures_.find(c.texture) : textures_.end();
    // The first three vertices of each six fix the parallelogram, so the other three are not read;
    // a remainder of fewer than six is ignored.
    for (std::size_t q = 0; q + 6 <= c.vertices.size(); q += 6) {
      const engine::Vertex& bl = c.vertices[q];
      const engine::Vertex& br = c.vertices[q + 1];
      const engine::Vertex& tl = c.vertices[q + 2];
      auto screen = [&](const engine::Vertex& v) {
        // Design y grows upwards and screen y downwards. With a 960x640 design on a 1920x1280
        // frame, (480, 160) lands on (960, 960).
        return std::pair<double, double>(v.position.x * sx, (design_.height - v.position.y) * sy);
      };
      auto [x0, y0] = screen(tl);
      auto [x1, y1] = screen(br);
      auto [x2, y2] = screen(bl);
      // Screen corners of the texture's top-left, top-right (tl + (br - bl)) and bottom-left.
      const double ax = x1 - x2, ay = y1 - y2;  // along u
      const double bx = x2 - x0, by = y2 - y0;  // along v
      double minX = std::min({x0, x0 + ax, x2, x2 + ax}), maxX = std::max({x0, x0 + ax, x2, x2 + ax});
      double minY = std::min({y0, y0 + ay, y2, y2 + ay}), maxY = std::max({y0, y0 + ay, y2, y2 + ay});
      // The bounding box is rounded outwards to whole pixels and clipped to the frame; a quad
      // wholly outside gives an empty box and is skipped.
      const int left = std::max(0, int(std::floor(minX))), top = std::max(0, int(std::floor(minY)));
      const int right = std::min(width_, int(std::ceil(maxX))),
                bottom = std::min(height_, int(std::ceil(maxY)));
      if (left >= right || top >= bottom) continue;
      // Multiplying by 257 stretches 0..255 exactly onto pixman's 0..65535. The first vertex's
      // alpha stands for the whole quad.
      pixman_color_t tint{0, 0, 0, std::uint16_t(c.vertices[q].color.a * 257)};
      pixman_image_t* mask = pixman_image_create_solid_fill(&tint);
      const pixman_op_t op = c.additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
      if (it == textures_.end()) {
        pixman_color_t colour{std::uint16_t(bl.color.r * 257), std::uint16_t(bl.color.g * 257),
                              std::uint16_t(bl.color.b * 257), 0xffff};
        pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
        pixman_image_composite32(op, solid, mask, target_, 0, 0, 0, 0, left, top, right - left, bottom - top);
        pixman_image_unref(solid);
      } else {
        // Destination to texture pixels: the inverse of texel (u, v) -> screen.
        const int tw = c.texture->getPixelsWide(), th = c.texture->getPixelsHigh();
        const double m00 = ax / tw, m01 = bx / th, m10 = ay / tw, m11 = by / th;
        const double det = m00 * m11 - m01 * m10;
        // A quad squashed to a line or point has no inverse to sample through; the mask is
        // released here because continue bypasses the unref below.
        if (std::fabs(det) < 1e-12) {
          pixman_image_unref(mask);
          continue;
        }
        const double i00 = m11 / det, i01 = -m01 / det, i10 = -m10 / det, i11 = m00 / det;
        pixman_transform_t t;
        pixman_transform_init_identity(&t);
        t.matrix[0][0] = pixman_double_to_fixed(i00);
        t.matrix[0][1] = pixman_double_to_fixed(i01);
        // The offset makes the quad's top-left corner map to texel (0, 0). A 64-texel texture
        // drawn upright 128 pixels wide at x0 = 100 has i00 = 0.5 and offset -50, so screen x 228
        // maps to texel 64.
        t.matrix[0][2] = pixman_double_to_fixed(-(i00 * x0 + i01 * y0));
        t.matrix[1][0] = pixman_double_to_fixed(i10);
        t.matrix[1][1] = pixman_double_to_fixed(i11);
        t.matrix[1][2] = pixman_double_to_fixed(-(i10 * x0 + i11 * y0));
        pixman_image_set_transform(it->second.second, &t);
        // The source origin equals the destination origin because the transform takes screen
        // coordinates. Box pixels that map outside the texture read as transparent, so a rotated
        // quad does not paint its box corners.
        pixman_image_composite32(op, it->second.second, mask, target_, left, top, 0, 0, left, top,
                                 right - left, bottom - top);
      }
      pixman_image_unref(mask);
    }
  }
  if (overlay.a > 0) {
    // The products premultiply the colour and, at 65025 at most, fit in 16 bits.
    pixman_color_t colour{std::uint16_t(overlay.r * overlay.a), std::uint16_t(overlay.g * overlay.a),
                          std::uint16_t(overlay.b * overlay.a), std::uint16_t(overlay.a * 257)};
    pixman_image_fill_boxes(PIXMAN_OP_OVER, target_, &colour, 1, &all);
  }
}

}  // namespace bench
