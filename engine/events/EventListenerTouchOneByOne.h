#pragma once
// Touches one at a time. onTouchBegan claims the touch by returning true; only the
// listeners that claimed a touch get its moves, its end and its cancel. A swallowing
// listener that claims a touch keeps it from every listener behind it.
#include <functional>

#include "engine/events/EventListener.h"

namespace engine {

class Touch;

class EventListenerTouchOneByOne : public EventListener {
 public:
  static EventListenerTouchOneByOne* create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
  }

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

  void setSwallowTouches(bool swallow) { swallow_ = swallow; }
  bool isSwallowTouches() const { return swallow_; }

 private:
  EventListenerTouchOneByOne() : EventListener(Event::Type::Touch) {}
  bool swallow_ = false;
};

}  // namespace engine
