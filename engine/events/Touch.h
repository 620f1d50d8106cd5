#pragma once
// One finger on the screen. Locations are design points (origin bottom-left); the view
// location is the raw device pixel point (origin top-left).
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Touch : public Ref {
 public:
  static Touch* create(int id) {
    auto* t = new Touch(id);
    t->autorelease();
    return t;
  }

  int getId() const { return id_; }
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }
  Vec2 getLocationInView() const { return view_; }

  // Moves the touch; the first call also sets the start location.
  void setTouchInfo(Vec2 designPoint, Vec2 viewPoint) {
    if (!started_) {
      start_ = previous_ = designPoint;
      started_ = true;
    } else {
      previous_ = location_;
    }
    location_ = designPoint;
    view_ = viewPoint;
  }

 private:
  explicit Touch(int id) : id_(id) {}
  int id_;
  bool started_ = false;
  Vec2 location_, previous_, start_, view_;
};

}  // namespace engine
