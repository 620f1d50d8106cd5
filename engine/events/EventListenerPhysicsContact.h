#pragma once
// Contact callbacks of the physics stand-in. Nothing simulates, so nothing calls them;
// the listener exists so that scenes can register it as they would on a device.
#include <functional>

#include "engine/events/EventListener.h"

namespace engine {

class PhysicsContact;

class EventListenerPhysicsContact : public EventListener {
 public:
  static EventListenerPhysicsContact* create() {
    auto* l = new EventListenerPhysicsContact();
    l->autorelease();
    return l;
  }

  std::function<bool(PhysicsContact&)> onContactBegin;
  std::function<bool(PhysicsContact&)> onContactPreSolve;
  std::function<void(PhysicsContact&)> onContactPostSolve;
  std::function<void(PhysicsContact&)> onContactSeparate;

 private:
  EventListenerPhysicsContact() : EventListener(Event::Type::PhysicsContact) {}
};

}  // namespace engine
