/*
 * Draws the part of a sprite's image that a percentage selects, without drawing the sprite node
 * itself. The numeric setters store clamped values, and draw works out the geometry anew each
 * time: getBarRect supplies the bar, a series of rays the pie. Both go through one helper that
 * turns a point of the unit square into a position and a matching texture coordinate, so the image
 * is cut and not squeezed.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/Renderer.h"

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
  auto* p = new ProgressTimer();
  if (!p->initWithSprite(sprite)) {
    delete p;
    return nullptr;
  }
  p->autorelease();
  return p;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setSprite(sprite);
  return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
  // The size is copied once, so a later change of the sprite's size needs another setSprite call.
  sprite_ = sprite;
  setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setMidpoint(Vec2 m) {
  // The radial branch of draw relies on a midpoint inside the unit square; outside it, ray
  // distances could turn negative.
  midpoint_ = Vec2(std::clamp(m.x, 0.0f, 1.0f), std::clamp(m.y, 0.0f, 1.0f));
}

void ProgressTimer::setBarChangeRate(Vec2 r) {
  rate_ = Vec2(std::clamp(r.x, 0.0f, 1.0f), std::clamp(r.y, 0.0f, 1.0f));
}

void ProgressTimer::setPercentage(float percent) { percentage_ = std::clamp(percent, 0.0f, 100.0f); }

Rect ProgressTimer::getBarRect() const {
  const float alpha = percentage_ / 100.0f;
  // Along an axis with rate 0 the bar is always full; with rate 1 it grows with alpha.
  Vec2 half((1 - rate_.x + alpha * rate_.x) * 0.5f, (1 - rate_.y + alpha * rate_.y) * 0.5f);
  // Midpoint (0, 0.5), rate (1, 0) and 25 percent give half (0.125, 0.5), so x spans -0.125 to
  // 0.125. The overhang is moved to the other side, giving 0 to 0.25 at unchanged width.
  Vec2 lo = midpoint_ - half, hi = midpoint_ + half;
  if (lo.x < 0) {
    hi.x -= lo.x;
    lo.x = 0;
  }
  if (hi.x > 1) {
    lo.x -= hi.x - 1;
    hi.x = 1;
  }
  if (lo.y < 0) {
    hi.y -= lo.y;
    lo.y = 0;
  }
  if (hi.y > 1) {
    lo.y -= hi.y - 1;
    hi.y = 1;
  }
  return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
  if (!sprite_ || !sprite_->getTexture() || percentage_ <= 0) return;
  const Texture* tex = sprite_->getTexture();
  const float tw = float(tex->getPixelsWide()), th = float(tex->getPixelsHigh());
  if (tw <= 0 || th <= 0) return;
  const Rect texRect = sprite_->getTextureRect();
  const Size size = getContentSize();
  const Color3B c = getDisplayedColor();
  const Color3B sc = sprite_->getColor();
  const Color4B color{std::uint8_t(c.r * sc.r / 255), std::uint8_t(c.g * sc.g / 255),
                      std::uint8_t(c.b * sc.b / 255),
                      std::uint8_t(getDisplayedOpacity() * sprite_->getOpacity() / 255)};
  // A normalised point (0..1, y up) of the content as a vertex.
  auto vertex = [&](Vec2 n) {
    Vec2 local(n.x * size.width, n.y * size.height);
    // Texture rows count from the top while n.y counts up, so n.y = 1 lands on the top row of
    // texRect.
    Vec2 uv((texRect.getMinX() + n.x * texRect.size.width) / tw,
            (texRect.getMinY() + (1 - n.y) * texRect.size.height) / th);
    return Vertex{nodeToWorld.apply(local), uv, color};
  };
  std::vector<Vertex>& out = renderer.beginDraw(tex, getGlobalZOrder(), sprite_->isBlendAdditive());
  if (type_ == Type::Bar) {
    const Rect r = getBarRect();
    Vertex bl = vertex({r.getMinX(), r.getMinY()}), br = vertex({r.getMaxX(), r.getMinY()});
    Vertex tl = vertex({r.getMinX(), r.getMaxY()}), tr = vertex({r.getMaxX(), r.getMaxY()});
    out.insert(out.end(), {bl, br, tl, tl, br, tr});
  } else {
    // Radial: a fan around the midpoint, swept clockwise from twelve o'clock (or the other
    // way when reversed); each ray is cut at the edge of the unit square.
    const float sweep = percentage_ / 100.0f * 2 * std::numbers::pi_v<float>;
    // A full turn takes 64 steps, so 25 percent uses 16; tiny values still get 2.
    const int steps = std::max(2, int(std::ceil(percentage_ / 100.0f * 64)));
    auto edgePoint = [&](float angle) {
      Vec2 d(std::sin(angle), std::cos(angle));
      if (reverse_) d.x = -d.x;
      // The nearest wall in the ray's direction wins. From a centred midpoint at a quarter turn, d
      // is (1, 0) and the ray stops at (1, 0.5). Components near zero are skipped to avoid
      // dividing by them.
      float tMax = 1e9f;
      if (d.x > 1e-6f) tMax = std::min(tMax, (1 - midpoint_.x) / d.x);
      if (d.x < -1e-6f) tMax = std::min(tMax, -midpoint_.x / d.x);
      if (d.y > 1e-6f) tMax = std::min(tMax, (1 - midpoint_.y) / d.y);
      if (d.y < -1e-6f) tMax = std::min(tMax, -midpoint_.y / d.y);
      return midpoint_ + d * tMax;
    };
    const Vertex centre = vertex(midpoint_);
    Vertex previous = vertex(edgePoint(0));
    for (int i = 1; i <= steps; ++i) {
      Vertex next = vertex(edgePoint(sweep * float(i) / float(steps)));
      out.insert(out.end(), {centre, previous, next});
      previous = next;
    }
  }
}

}  // namespace engine
