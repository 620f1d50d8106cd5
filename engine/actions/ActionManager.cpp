/*
 * Keeps all running actions in one vector and steps them in the order they were added. Removal has
 * two stages: the entry is marked and its action stopped at once, but it is erased only when no
 * update is in progress, so indices stay valid while callbacks add or remove actions. A frame
 * counter stamped on each entry decides when it may first step.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <cassert>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

// The token turns false first, so node destructors set off by clearing the entries can see that
// the manager is going away.
ActionManager::~ActionManager() {
  *alive_ = false;
  ++updating_;  // releasing the last actions must not re-enter compact()
  entries_.clear();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  assert(action && target && "addAction needs an action and a target");
  for ([[maybe_unused]] const Entry& e : entries_)
    assert((e.removed || e.action.get() != action) && "the action is already running");
  entries_.push_back(Entry{RefPtr<Action>(action), target, paused, false, frame_});
  action->startWithTarget(target);
}

void ActionManager::beginFrame() {
  ++frame_;
  frameBegun_ = true;
}

void ActionManager::update(float dt) {
  // Counts the frame only if beginFrame() has not done so. An action added after beginFrame()
  // opened frame 5 is stamped 5, skipped by that frame's update and first stepped in frame 6.
  if (!frameBegun_) ++frame_;
  frameBegun_ = false;
  ++updating_;
  // Entries added while stepping land past n and wait for the next frame.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (entries_[i].removed || entries_[i].paused || entries_[i].addedFrame >= frame_) continue;
    // A callback may add actions and reallocate the vector, so the step uses its own reference and
    // the entry is looked up again by index afterwards.
    RefPtr<Action> action = entries_[i].action;
    RefPtr<Node> target(entries_[i].target);  // a callback may drop the node's last owner
    action->step(dt);
    if (!entries_[i].removed && action->isDone()) markRemoved(entries_[i]);
  }
  --updating_;
  compact();
}

void ActionManager::markRemoved(Entry& e) {
  if (e.removed) return;
  // Marked before stop(), so a nested removal of the same entry returns at once. The local
  // reference keeps the action alive even if the vector changes during the call.
  e.removed = true;
  RefPtr<Action> keep = e.action;
  keep->stop();
}

void ActionManager::compact() {
  if (updating_ > 0) return;
  // Move the removed entries out first: releasing an action can destroy a node whose
  // destructor calls back into this manager.
  std::vector<Entry> dead;
  auto keepEnd =
      std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; });
  std::move(keepEnd, entries_.end(), std::back_inserter(dead));
  entries_.erase(keepEnd, entries_.end());
  // While the dead entries are released, nested removals only mark theirs. The check below then
  // compacts again until none are left.
  ++updating_;
  dead.clear();
  --updating_;
  if (std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; })) compact();
}

void ActionManager::removeAction(Action* action) {
  for (Entry& e : entries_)
    if (!e.removed && e.action.get() == action) {
      markRemoved(e);
      break;
    }
  compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
  for (Entry& e : entries_)
    if (!e.removed && e.target == target && e.action->getTag() == tag) {
      markRemoved(e);
      break;
    }
  compact();
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
  // Indexed, with the size read each time, because stopping an action may run code that adds
  // entries.
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (!entries_[i].removed && entries_[i].target == target && entries_[i].action->getTag() == tag)
      markRemoved(entries_[i]);
  compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (!entries_[i].removed && entries_[i].target == target) markRemoved(entries_[i]);
  compact();
}

void ActionManager::removeAllActions() {
  for (std::size_t i = 0; i < entries_.size(); ++i) markRemoved(entries_[i]);
  compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  for (const Entry& e : entries_)
    if (!e.removed && e.target == target && e.action->getTag() == tag) return e.action.get();
  return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  return std::size_t(std::count_if(entries_.begin(), entries_.end(),
                                   [&](const Entry& e) { return !e.removed && e.target == target; }));
}

std::size_t ActionManager::size() const {
  return std::size_t(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
}

// Takes effect even during an update, for entries the loop has not reached yet. A paused action
// gets no step, so its elapsed time stands still.
void ActionManager::pauseTarget(const Node* target) {
  for (Entry& e : entries_)
    if (e.target == target) e.paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
  for (Entry& e : entries_)
    if (e.target == target) e.paused = false;
}

}  // namespace engine
