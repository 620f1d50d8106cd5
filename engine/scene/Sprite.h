#pragma once
// A textured quad. The sprite holds a reference to its texture, so emptying the texture
// cache does not pull the image from under it. A missing image leaves the sprite empty
// (content size 0, draws nothing) after the cache has logged the error.
#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite : public Node {
 public:
  static Sprite* create();                              // no image
  static Sprite* create(const std::string& imageName);  // through the texture cache
  static Sprite* createWithTexture(Texture* texture);
  static Sprite* createWithTexture(Texture* texture, const Rect& rectInPixels);

  bool init() override;
  bool initWithFile(const std::string& imageName);
  bool initWithTexture(Texture* texture, const Rect& rectInPixels);

  // A new image; the texture rectangle and the content size become the whole image.
  void setTexture(const std::string& imageName);
  void setTexture(Texture* texture);
  Texture* getTexture() const { return texture_.get(); }
  // The name as the game gave it (the image name, or the texture's own name).
  const std::string& getTextureName() const { return textureName_; }
  // Part of the image to show (pixels, y down); the content size follows it.
  void setTextureRect(const Rect& rectInPixels);
  Rect getTextureRect() const { return rect_; }

  void setFlippedX(bool f) { flipX_ = f; }
  bool isFlippedX() const { return flipX_; }
  void setFlippedY(bool f) { flipY_ = f; }
  bool isFlippedY() const { return flipY_; }
  void setBlendAdditive(bool additive) { additive_ = additive; }
  bool isBlendAdditive() const { return additive_; }

  void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

 protected:
  Sprite() = default;

 private:
  void applyTexture(Texture* texture, const std::string& name);

  RefPtr<Texture> texture_;
  std::string textureName_;
  Rect rect_;
  bool flipX_ = false, flipY_ = false;
  bool additive_ = false;
};

}  // namespace engine
