/*
 * Plays a list of textures on a sprite as a timed action. An Animation holds the frames, the delay
 * and the loop count; Animate reads the total duration from it at construction, then turns
 * progress 0..1 into a frame index and touches the sprite only when that index changes. Starting
 * saves the sprite's current image, so that stopping can put it back if the animation asks for it.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/scene/Sprite.h"
#include "engine/scene/TextureLookup.h"

namespace engine {

Animation* Animation::create() {
  Animation* a = new Animation();
  a->autorelease();
  return a;
}

Animation* Animation::createWithImageNames(const std::vector<std::string>& names, float delayPerFrame,
                                           unsigned loops) {
  Animation* a = create();
  for (const std::string& n : names) a->addSpriteFrameWithFile(n);
  a->setDelayPerUnit(delayPerFrame);
  a->setLoops(loops);
  return a;
}

void Animation::addSpriteFrameWithFile(const std::string& imageName) {
  frames_.push_back(Frame{imageName, RefPtr<Texture>(lookupTexture(imageName))});
}

void Animation::addSpriteFrameWithTexture(Texture* texture) {
  assert(texture && "addSpriteFrameWithTexture with a null texture");
  frames_.push_back(Frame{texture->getName(), RefPtr<Texture>(texture)});
}

Animate* Animate::create(Animation* animation) { return autoreleased(new Animate(animation)); }

// The duration is read once, here: 3 frames at 0.1 s with 2 loops give 0.6 s. Frames added to the
// animation later change which frame update() picks, not this value.
Animate::Animate(Animation* animation)
    : Action(animation ? animation->getDuration() : 0), animation_(animation) {
  assert(animation && "Animate needs an Animation");
}

Action* Animate::clone() const { return create(animation_.get()); }

void Animate::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  // -1 equals no frame index, so the first update after a restart sets its texture again.
  shown_ = -1;
  if (auto* sprite = dynamic_cast<Sprite*>(target)) {
    original_ = sprite->getTexture();
    originalName_ = sprite->getTextureName();
  }
}

void Animate::stop() {
  auto* sprite = dynamic_cast<Sprite*>(target_);
  if (sprite && animation_->getRestoreOriginalFrame()) {
    // Without a saved texture the image is restored by its name.
    if (original_)
      sprite->setTexture(original_.get());
    else
      sprite->setTexture(originalName_);
  }
  Action::stop();
}

void Animate::update(float t) {
  auto* sprite = dynamic_cast<Sprite*>(target_);
  const auto& frames = animation_->getFrames();
  if (!sprite || frames.empty()) return;
  const std::size_t n = frames.size();
  const unsigned loops = std::max(1u, animation_->getLoops());
  // Frame i of a loop shows from i/n of the loop; the last update shows the last frame.
  std::size_t index = n - 1;
  if (t < 1) {
    // With 4 frames, 2 loops and t = 0.6, units is 4.8 and the index 4 % 4 = 0, the first frame of
    // the second loop.
    const double units = double(t) * double(n) * loops;
    index = std::size_t(std::floor(units)) % n;
  }
  if (int(index) == shown_) return;
  shown_ = int(index);
  const Animation::Frame& f = frames[index];
  if (f.texture)
    sprite->setTexture(f.texture.get());
  else
    sprite->setTexture(f.name);
}

}  // namespace engine
