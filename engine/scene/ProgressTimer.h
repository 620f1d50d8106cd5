#pragma once
// Shows part of a sprite's image as a progress display. Bar: a rectangle that grows from
// the midpoint along barChangeRate (e.g. midpoint (0, 0.5), rate (1, 0): left to right).
// Radial: a pie swept clockwise from twelve o'clock around the midpoint.
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
 public:
  enum class Type { Radial, Bar };

  static ProgressTimer* create(Sprite* sprite);  // autoreleased; the timer keeps the sprite
  bool initWithSprite(Sprite* sprite);

  Type getType() const { return type_; }
  void setType(Type type) { type_ = type; }
  Vec2 getMidpoint() const { return midpoint_; }
  void setMidpoint(Vec2 m);
  Vec2 getBarChangeRate() const { return rate_; }
  void setBarChangeRate(Vec2 r);
  float getPercentage() const { return percentage_; }
  void setPercentage(float percent);  // clamped to 0..100
  bool isReverseDirection() const { return reverse_; }
  void setReverseDirection(bool r) { reverse_ = r; }
  Sprite* getSprite() const { return sprite_.get(); }
  void setSprite(Sprite* sprite);

  // The filled rectangle of a bar in normalised content coordinates (0..1, y up).
  Rect getBarRect() const;

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 protected:
  ProgressTimer() = default;

 private:
  RefPtr<Sprite> sprite_;
  Type type_ = Type::Radial;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 rate_{1, 1};
  float percentage_ = 0;
  bool reverse_ = false;
};

}  // namespace engine
