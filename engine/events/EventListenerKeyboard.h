/*
 * Holds separate handlers for a key going down and coming up; both start empty, and the caller
 * fills in those it needs after create.
 */
#pragma once
#include <functional>

#include "engine/events/EventListener.h"
#include "engine/events/KeyCode.h"

namespace engine {

class EventListenerKeyboard : public EventListener {
 public:
  static EventListenerKeyboard* create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
  }

  std::function<void(KeyCode, Event*)> onKeyPressed;
  std::function<void(KeyCode, Event*)> onKeyReleased;

 private:
  EventListenerKeyboard() : EventListener(Event::Type::Keyboard) {}
};

}  // namespace engine
