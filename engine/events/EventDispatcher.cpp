/*
 * Delivers touches, keys and acceleration samples to listeners. For a touch down, a key or a
 * sample, ordered builds a sorted snapshot of strong references, so handlers may add or remove
 * listeners while it is walked, and live is asked again before each call. Touches also carry
 * state: listeners that accept a down are kept in claims_ under the touch's id, and the later
 * phases go to them alone.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// Draw order index of every node under root: children with a negative local z are drawn
// before their parent, the others after it.
void numberInDrawOrder(const Node* node, std::unordered_map<const Node*, int>& order, int& next) {
  const auto& children = node->getChildren();
  std::size_t i = 0;
  // The children must be sorted by local z, since this loop stops at the first one not below 0.
  // With leaf children at -1 and 0, the first gets number 0, the node 1 and the other 2.
  for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
    numberInDrawOrder(children[i], order, next);
  order[node] = next++;
  for (; i < children.size(); ++i) numberInDrawOrder(children[i], order, next);
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
  // A listener can outlive the dispatcher through other references and must not still count as
  // registered.
  for (auto& l : listeners_) l->registered_ = false;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  assert(listener && node && "a scene-graph listener needs a listener and a node");
  assert(!listener->registered_ && "the listener is registered already");
  listener->bound_ = true;
  // Held weakly, so a listener does not keep its node alive; ordered drops the listener once the
  // node is gone.
  listener->node_ = WeakPtr<Node>(node);
  listener->fixedPriority_ = 0;
  listener->order_ = nextOrder_++;
  listener->registered_ = true;
  listeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
  assert(listener && "a fixed-priority listener needs a listener");
  assert(priority != 0 && "fixed priority 0 is reserved for scene-graph listeners");
  assert(!listener->registered_ && "the listener is registered already");
  listener->bound_ = false;
  listener->node_ = WeakPtr<Node>();
  listener->fixedPriority_ = priority;
  listener->order_ = nextOrder_++;
  listener->registered_ = true;
  listeners_.emplace_back(listener);
}

void EventDispatcher::unregister(EventListener* listener) {
  if (!listener || !listener->registered_) return;
  // Cleared first, so a dispatch in progress skips the listener in its snapshot or among a touch's
  // holders.
  listener->registered_ = false;
  auto it = std::find_if(listeners_.begin(), listeners_.end(),
                         [listener](const RefPtr<EventListener>& l) { return l.get() == listener; });
  if (it != listeners_.end()) listeners_.erase(it);  // snapshots keep it alive meanwhile
}

void EventDispatcher::removeEventListener(EventListener* listener) { unregister(listener); }

void EventDispatcher::removeEventListenersForTarget(Node* node) {
  // Gathered first because unregister erases from listeners_, which would break the loop over it.
  std::vector<EventListener*> doomed;
  for (auto& l : listeners_)
    if (l->bound_ && l->node_.get() == node) doomed.push_back(l.get());
  for (auto* l : doomed) unregister(l);
}

void EventDispatcher::removeAllEventListeners() {
  auto all = std::move(listeners_);
  listeners_.clear();
  for (auto& l : all) l->registered_ = false;
  claims_.clear();
}

void EventDispatcher::clearTouchClaims() { claims_.clear(); }

bool EventDispatcher::live(EventListener* listener) const {
  if (!listener->registered_ || !listener->enabled_) return false;
  if (!listener->bound_) return true;
  Node* node = listener->node_.get();
  // A listener bound to a node off the stage stays registered and hears events again once the node
  // runs.
  return node && node->isRunning();
}

std::vector<RefPtr<EventListener>> EventDispatcher::ordered(int type) {
  // Listeners of destroyed nodes go for good.
  std::vector<EventListener*> dead;
  for (auto& l : listeners_)
    if (l->bound_ && !l->node_.get()) dead.push_back(l.get());
  for (auto* l : dead) unregister(l);

  struct Keyed {
    RefPtr<EventListener> listener;
    int band;  // 0: negative fixed, 1: scene graph, 2: positive fixed
    float globalZ;
    int root;
    int drawIndex;
  };
  std::vector<Keyed> keyed;
  std::vector<const Node*> roots;
  std::unordered_map<const Node*, int> drawOrder;
  int next = 0;
  for (auto& l : listeners_) {
    if (int(l->type_) != type || !live(l.get())) continue;
    if (!l->bound_) {
      keyed.push_back({l, l->fixedPriority_ < 0 ? 0 : 2, 0, 0, 0});
      continue;
    }
    Node* node = l->node_.get();
    const Node* root = node->getScene();
    auto r = std::find(roots.begin(), roots.end(), root);
    if (r == roots.end()) {
      roots.push_back(root);
      // Each tree is numbered once, and next carries on from the tree before, so no two nodes
      // share an index.
      numberInDrawOrder(root, drawOrder, next);
      r = roots.end() - 1;
    }
    keyed.push_back({l, 1, node->getGlobalZOrder(), int(r - roots.begin()), drawOrder[node]});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    // Fixed priorities -2 and -1 come first, then the scene graph, then 1 and 5. Among nodes the
    // higher global z wins, then the one drawn later, so the topmost node hears first; equal keys
    // fall back to registration order.
    if (a.band != b.band) return a.band < b.band;
    if (a.band != 1) {
      if (a.listener->fixedPriority_ != b.listener->fixedPriority_)
        return a.listener->fixedPriority_ < b.listener->fixedPriority_;
      return a.listener->order_ < b.listener->order_;
    }
    if (a.globalZ != b.globalZ) return a.globalZ > b.globalZ;
    if (a.drawIndex != b.drawIndex) return a.drawIndex > b.drawIndex;
    return a.listener->order_ < b.listener->order_;
  });
  std::vector<RefPtr<EventListener>> out;
  out.reserve(keyed.size());
  for (auto& k : keyed) out.push_back(std::move(k.listener));
  return out;
}

bool EventDispatcher::dispatchTouch(TouchPhase phase, Touch* touch) {
  assert(touch && "dispatchTouch needs a touch");
  RefPtr<Touch> keep(touch);
  const int id = touch->getId();
  if (phase == TouchPhase::Began) {
    // Done even while disabled, so a reused id cannot bring back the claims of an earlier touch.
    claims_.erase(id);
    // Only new touches are refused here: moves and ups of a touch claimed earlier still go out
    // during a scene change.
    if (!enabled_) return false;
    bool claimed = false;
    for (auto& l : ordered(int(Event::Type::Touch))) {
      if (!live(l.get())) continue;
      auto* tl = static_cast<EventListenerTouchOneByOne*>(l.get());
      // Without onTouchBegan a listener cannot claim, so it never gets the later phases.
      if (!tl->onTouchBegan) continue;
      Event event(Event::Type::Touch);
      event.setCurrentTarget(tl->getSceneGraphNode());
      bool claims = tl->onTouchBegan(touch, &event);
      // A handler that claims the touch and removes its own listener (a scene change)
      // still claimed it; only a listener still registered gets the move and the up.
      claimed = claimed || claims;
      if (claims && tl->registered_) claims_[id].emplace_back(tl);
      // Swallowing takes effect only together with a claim, whereas stopPropagation ends the round
      // even without one.
      if ((claims && tl->isSwallowTouches()) || event.isStopped()) break;
    }
    return claimed;
  }

  auto found = claims_.find(id);
  if (found == claims_.end()) return false;
  auto holders = found->second;  // a callback may start a new claim map entry
  // Removed before the callbacks, so a down with the same id sent from one of them keeps its own
  // claims.
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) claims_.erase(id);
  bool delivered = false;
  for (auto& tl : holders) {
    // A holder whose node has left the stage gets neither the up nor a cancel.
    if (!live(tl.get())) continue;
    Event event(Event::Type::Touch);
    event.setCurrentTarget(tl->getSceneGraphNode());
    const auto& handler = phase == TouchPhase::Moved   ? tl->onTouchMoved
                          : phase == TouchPhase::Ended ? tl->onTouchEnded
                                                       : tl->onTouchCancelled;
    // Counts as delivered even when the listener has no handler for this phase.
    delivered = true;
    if (handler) handler(touch, &event);
    if (event.isStopped()) break;
  }
  return delivered;
}

// The shared path for keys and acceleration, which are dropped while disabled. The cast is
// unchecked, so Listener has to be the class that belongs to type.
template <class Listener, class Handler>
void EventDispatcher::broadcast(int type, const Handler& handle) {
  if (!enabled_) return;
  for (auto& l : ordered(type)) {
    if (!live(l.get())) continue;
    auto* listener = static_cast<Listener*>(l.get());
    Event event{Event::Type(type)};
    event.setCurrentTarget(listener->getSceneGraphNode());
    handle(*listener, event);
    if (event.isStopped()) break;
  }
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
  broadcast<EventListenerKeyboard>(int(Event::Type::Keyboard), [key](EventListenerKeyboard& l, Event& event) {
    if (l.onKeyPressed) l.onKeyPressed(key, &event);
  });
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
  broadcast<EventListenerKeyboard>(int(Event::Type::Keyboard), [key](EventListenerKeyboard& l, Event& event) {
    if (l.onKeyReleased) l.onKeyReleased(key, &event);
  });
}

void EventDispatcher::dispatchAcceleration(const Acceleration& acceleration) {
  broadcast<EventListenerAcceleration>(int(Event::Type::Acceleration),
                                       [&acceleration](EventListenerAcceleration& l, Event& event) {
                                         Acceleration a = acceleration;  // each listener gets its own copy
                                         if (l.onAccelerationEvent) l.onAccelerationEvent(&a, &event);
                                       });
}

}  // namespace engine
