#pragma once
// The swallowing one-by-one touch listener that a widget holds while it is on the stage:
// registered once on entering (nothing when no dispatcher is current, as in a world
// without one), let go on leaving.
#include "engine/core/Ref.h"

namespace engine {

class EventListenerTouchOneByOne;
class Node;

class NodeTouchListener {
 public:
  NodeTouchListener();
  ~NodeTouchListener();
  NodeTouchListener(const NodeTouchListener&) = delete;
  NodeTouchListener& operator=(const NodeTouchListener&) = delete;

  // A fresh listener registered for node at scene-graph priority, for the caller to give
  // its callbacks; null when one is registered already or no dispatcher is current.
  EventListenerTouchOneByOne* listen(Node* node);
  void stop();  // removes the listener, if registered

 private:
  RefPtr<EventListenerTouchOneByOne> listener_;
};

}  // namespace engine
