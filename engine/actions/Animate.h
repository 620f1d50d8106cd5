#pragma once
// Frame animation of a sprite: a list of images shown in turn, delay seconds each.
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

class Animation : public Ref {
 public:
  struct Frame {
    std::string name;         // the image name as the game gave it
    RefPtr<Texture> texture;  // null when the image is missing (the frame shows nothing)
  };

  static Animation* create();  // autoreleased
  // Image names resolved through the current context's texture cache.
  static Animation* createWithImageNames(const std::vector<std::string>& names, float delayPerFrame,
                                         unsigned loops = 1);
  void addSpriteFrameWithFile(const std::string& imageName);
  void addSpriteFrameWithTexture(Texture* texture);
  const std::vector<Frame>& getFrames() const { return frames_; }
  float getDelayPerUnit() const { return delay_; }
  void setDelayPerUnit(float seconds) { delay_ = seconds; }
  unsigned getLoops() const { return loops_; }
  void setLoops(unsigned loops) { loops_ = loops; }
  // Whether the sprite gets its image back when the animation ends.
  bool getRestoreOriginalFrame() const { return restore_; }
  void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
  float getDuration() const { return delay_ * float(frames_.size()) * float(loops_); }

 private:
  Animation() = default;
  std::vector<Frame> frames_;
  float delay_ = 0;
  unsigned loops_ = 1;
  bool restore_ = false;
};

// Runs an Animation on a Sprite (on any other node it does nothing).
class Animate : public Action {
 public:
  static Animate* create(Animation* animation);
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Action* clone() const override;
  Animation* getAnimation() const { return animation_.get(); }

 private:
  explicit Animate(Animation* animation);
  RefPtr<Animation> animation_;
  RefPtr<Texture> original_;
  std::string originalName_;
  int shown_ = -1;
};

}  // namespace engine
