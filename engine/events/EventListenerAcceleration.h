/*
 * Carries one acceleration callback, moved in at creation and open to replacement later, since the
 * member is public.
 */
#pragma once
#include <functional>

#include "engine/events/Acceleration.h"
#include "engine/events/EventListener.h"

namespace engine {

class EventListenerAcceleration : public EventListener {
 public:
  using Callback = std::function<void(Acceleration*, Event*)>;
  static EventListenerAcceleration* create(Callback callback) {
    auto* l = new EventListenerAcceleration(std::move(callback));
    // Autoreleased here, so a caller keeps it by registering or retaining it.
    l->autorelease();
    return l;
  }

  Callback onAccelerationEvent;

 private:
  explicit EventListenerAcceleration(Callback c)
      : EventListener(Event::Type::Acceleration), onAccelerationEvent(std::move(c)) {}
};

}  // namespace engine
