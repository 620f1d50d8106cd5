/*
 * Maps between frame pixels and design points with one scale per axis, which updateScale
 * recomputes whenever the frame or the design size is set.
 */
#include "engine/director/View.h"

#include <cassert>

namespace engine {

View* View::create(const std::string& name, Size frameSize) {
  auto* view = new View(name, frameSize);
  view->autorelease();
  return view;
}

View::View(const std::string& name, Size frame) : name_(name), frame_(frame) { updateScale(); }

void View::setFrameSize(Size pixels) {
  assert(pixels.width > 0 && pixels.height > 0 && "the frame needs a positive size");
  frame_ = pixels;
  updateScale();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  assert(width > 0 && height > 0 && "the design resolution needs a positive size");
  design_ = Size(width, height);
  policy_ = policy;
  updateScale();
}

void View::updateScale() {
  scaleX_ = frame_.width / design_.width;
  scaleY_ = frame_.height / design_.height;
}

Size View::getVisibleSize() const { return design_; }

Vec2 View::getVisibleOrigin() const { return Vec2(0, 0); }

Vec2 View::convertToDesign(Vec2 viewPoint) const {
  // Dividing undoes the scale and the subtraction flips y: a 1920×1280 frame over a 960×640 design
  // has scale 2, so pixel (200, 100) becomes point (100, 590).
  return Vec2(viewPoint.x / scaleX_, design_.height - viewPoint.y / scaleY_);
}

Vec2 View::convertToView(Vec2 designPoint) const {
  return Vec2(designPoint.x * scaleX_, (design_.height - designPoint.y) * scaleY_);
}

}  // namespace engine
