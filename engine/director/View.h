#pragma once
// The view: the device frame in pixels and the design resolution it shows. Touches
// arrive in view coordinates (pixels, origin top-left) and are converted to design
// points (origin bottom-left).
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

enum class ResolutionPolicy {
  ExactFit,  // the whole design area stretched to the frame, x and y independently
};

class View : public Ref {
 public:
  static View* create(const std::string& name, Size frameSize = Size(960, 640));  // autoreleased

  const std::string& getViewName() const { return name_; }
  void setFrameSize(Size pixels);
  Size getFrameSize() const { return frame_; }
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  Size getDesignResolutionSize() const { return design_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }

  float getScaleX() const { return scaleX_; }  // frame pixels per design point, x
  float getScaleY() const { return scaleY_; }  // frame pixels per design point, y
  Size getVisibleSize() const;                 // design points
  Vec2 getVisibleOrigin() const;

  Vec2 convertToDesign(Vec2 viewPoint) const;  // pixels, top-left → design points, bottom-left
  Vec2 convertToView(Vec2 designPoint) const;  // the inverse

 private:
  View(const std::string& name, Size frame);
  void updateScale();

  std::string name_;
  Size frame_;
  Size design_{960, 640};
  ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
  float scaleX_ = 1, scaleY_ = 1;
};

}  // namespace engine
