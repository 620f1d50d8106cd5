#pragma once
// Base of every listener. The dispatcher retains a registered listener; registration is
// either bound to a node (scene-graph priority: front-most node first, only while the
// node is in a running scene) or given a fixed priority.
#include <memory>

#include "engine/core/Ref.h"
#include "engine/events/Event.h"

namespace engine {

class Node;

class EventListener : public Ref {
 public:
  Event::Type getType() const { return type_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  bool isRegistered() const { return registered_; }
  Node* getSceneGraphNode() const { return node_.get(); }  // null once the node is gone
  bool hasSceneGraphNode() const { return bound_; }
  int getFixedPriority() const { return fixedPriority_; }

 protected:
  explicit EventListener(Event::Type type) : type_(type) {}

 private:
  friend class EventDispatcher;
  Event::Type type_;
  bool enabled_ = true;
  bool registered_ = false;
  bool bound_ = false;
  WeakPtr<Node> node_;
  int fixedPriority_ = 0;
  unsigned order_ = 0;  // registration order, for stable ties
};

}  // namespace engine
