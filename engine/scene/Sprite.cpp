/*
 * Shows a rectangle of a texture as one quad of two triangles. The create functions that take an
 * image lead through an init method to applyTexture and setTextureRect, which keep texture, name,
 * rectangle and content size in step. Drawing reads that state and appends six vertices to the
 * list the renderer hands out.
 */
#include "engine/scene/Sprite.h"

#include "engine/render/Renderer.h"
#include "engine/scene/TextureLookup.h"

namespace engine {

namespace {
template <class F>
Sprite* build(F&& initialise, Sprite* s) {
  // The new sprite belongs to build until autorelease, so a failed initialiser must delete it
  // here.
  if (!initialise(s)) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}
}  // namespace

Sprite* Sprite::create() {
  return build([](Sprite* s) { return s->init(); }, new Sprite());
}

Sprite* Sprite::create(const std::string& imageName) {
  return build([&](Sprite* s) { return s->initWithFile(imageName); }, new Sprite());
}

Sprite* Sprite::createWithTexture(Texture* texture) {
  Rect r = texture ? Rect(Vec2(), texture->getContentSize()) : Rect();
  return createWithTexture(texture, r);
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rectInPixels) {
  return build([&](Sprite* s) { return s->initWithTexture(texture, rectInPixels); }, new Sprite());
}

bool Sprite::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

bool Sprite::initWithFile(const std::string& imageName) {
  if (!init()) return false;
  setTexture(imageName);
  return true;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rectInPixels) {
  if (!init()) return false;
  applyTexture(texture, texture ? texture->getName() : std::string());
  // Has to follow applyTexture, which resets the rectangle to the whole texture.
  setTextureRect(rectInPixels);
  return true;
}

// The requested name is stored even if the lookup returns null; such a sprite has size zero and
// draws nothing.
void Sprite::setTexture(const std::string& imageName) { applyTexture(lookupTexture(imageName), imageName); }

void Sprite::setTexture(Texture* texture) {
  applyTexture(texture, texture ? texture->getName() : std::string());
}

void Sprite::applyTexture(Texture* texture, const std::string& name) {
  texture_ = texture;
  textureName_ = name;
  setTextureRect(texture ? Rect(Vec2(), texture->getContentSize()) : Rect());
}

void Sprite::setTextureRect(const Rect& rectInPixels) {
  rect_ = rectInPixels;
  setContentSize(rectInPixels.size);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
  if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
  const float w = float(texture_->getPixelsWide()), h = float(texture_->getPixelsHigh());
  if (w <= 0 || h <= 0) return;
  // Pixel coordinates become fractions of the texture: x from 32 to 64 in a 128 pixel wide texture
  // gives u from 0.25 to 0.5.
  float u0 = rect_.getMinX() / w, u1 = rect_.getMaxX() / w;
  float vTop = rect_.getMinY() / h, vBottom = rect_.getMaxY() / h;
  // Swapping only the texture coordinates mirrors the image and leaves the quad and content size
  // as they are.
  if (flipX_) std::swap(u0, u1);
  if (flipY_) std::swap(vTop, vBottom);
  const Color3B c = getDisplayedColor();
  const Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
  const Size s = getContentSize();
  Vertex bl{nodeToWorld.apply({0, 0}), {u0, vBottom}, color};
  Vertex br{nodeToWorld.apply({s.width, 0}), {u1, vBottom}, color};
  Vertex tl{nodeToWorld.apply({0, s.height}), {u0, vTop}, color};
  Vertex tr{nodeToWorld.apply({s.width, s.height}), {u1, vTop}, color};
  std::vector<Vertex>& out = renderer.beginDraw(texture_.get(), getGlobalZOrder(), additive_);
  out.insert(out.end(), {bl, br, tl, tl, br, tr});
}

}  // namespace engine
