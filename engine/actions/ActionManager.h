#pragma once
// Runs the actions of every node. The scheduler advances it once a frame, before the
// keyed schedules. An action added during a frame first steps in the next frame's
// update (see Scheduler::beginFrame). Targets are not retained: a node removes its
// actions when it is cleaned up or destroyed; an action being stepped is kept alive
// until its step returns, so a callback may remove or destroy its own node.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;

class ActionManager {
 public:
  ActionManager() = default;
  ~ActionManager();
  // Turns false when the manager is destroyed, so late node destructors can skip it.
  std::shared_ptr<const bool> aliveToken() const { return alive_; }
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // Retains the action and starts it on the target at once; a paused one waits for
  // resumeTarget (nodes pass paused = "not yet in a running scene").
  void addAction(Action* action, Node* target, bool paused);
  void update(float dt);
  void beginFrame();  // marks the start of a frame (the scheduler calls it)

  void removeAction(Action* action);
  void removeActionByTag(int tag, const Node* target);  // the first one with the tag
  void removeAllActionsByTag(int tag, const Node* target);
  void removeAllActionsFromTarget(const Node* target);
  void removeAllActions();
  Action* getActionByTag(int tag, const Node* target) const;
  std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  std::size_t size() const;  // live actions over all targets

  void pauseTarget(const Node* target);
  void resumeTarget(const Node* target);

 private:
  struct Entry {
    RefPtr<Action> action;
    Node* target;
    bool paused;
    bool removed;
    unsigned long addedFrame;
  };
  void markRemoved(Entry& e);
  void compact();

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<Entry> entries_;
  unsigned long frame_ = 0;
  bool frameBegun_ = false;
  int updating_ = 0;
};

}  // namespace engine
