#pragma once
// Delivers touch, key and acceleration events to registered listeners.
//
// Order: listeners with a negative fixed priority (lowest first), then the scene-graph
// listeners front-most first (higher global z first, then reverse draw order), then
// the positive fixed priorities (lowest first). Scene-graph listeners of nodes that are
// not in a running scene are skipped; those of destroyed nodes are dropped.
// Listeners may be added and removed from inside a callback: a removed listener gets
// no further call, an added one first hears the next event.
#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/events/Acceleration.h"
#include "engine/events/KeyCode.h"

namespace engine {

class EventListener;
class EventListenerTouchOneByOne;
class Node;
class Touch;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventDispatcher {
 public:
  EventDispatcher();
  ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  void addEventListenerWithFixedPriority(EventListener* listener, int priority);  // priority != 0
  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* node);
  void removeAllEventListeners();
  std::size_t getListenerCount() const { return listeners_.size(); }

  // While disabled, no touch is claimed and no key or acceleration event is delivered;
  // touches claimed before still get their moves and end.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // Returns whether a listener claimed (began) or holds (later phases) the touch.
  bool dispatchTouch(TouchPhase phase, Touch* touch);
  void dispatchKeyPressed(KeyCode key);
  void dispatchKeyReleased(KeyCode key);
  void dispatchAcceleration(const Acceleration& acceleration);
  // Forgets every claim (for example when the scene goes); no cancel is sent.
  void clearTouchClaims();

 private:
  std::vector<RefPtr<EventListener>> ordered(int type);
  bool live(EventListener* listener) const;
  // Offers one event of the type to each live listener in order, until a handler stops it.
  template <class Listener, class Handler>
  void broadcast(int type, const Handler& handle);
  void unregister(EventListener* listener);

  std::vector<RefPtr<EventListener>> listeners_;
  std::map<int, std::vector<RefPtr<EventListenerTouchOneByOne>>> claims_;  // by touch id
  unsigned nextOrder_ = 1;
  bool enabled_ = true;
};

}  // namespace engine
