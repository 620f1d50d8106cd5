/*
 * Ties one swallowing touch listener to the current context's dispatcher. listen registers it and
 * hands it back for its callbacks; stop unregisters it and drops the reference, after which listen
 * can register another.
 */
#include "engine/events/NodeTouchListener.h"

#include "engine/Context.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"

namespace engine {
namespace {

EventDispatcher* dispatcher() {
  Context* c = Context::currentOrNull();
  return c ? c->events : nullptr;
}

}  // namespace

NodeTouchListener::NodeTouchListener() = default;
NodeTouchListener::~NodeTouchListener() = default;

EventListenerTouchOneByOne* NodeTouchListener::listen(Node* node) {
  EventDispatcher* events = dispatcher();
  // A held listener that is no longer registered does not block this; the new one replaces it.
  if (!events || (listener_ && listener_->isRegistered())) return nullptr;
  auto* listener = EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  events->addEventListenerWithSceneGraphPriority(listener, node);
  listener_ = listener;
  return listener;
}

void NodeTouchListener::stop() {
  if (listener_ && listener_->isRegistered())
    if (EventDispatcher* events = dispatcher()) events->removeEventListener(listener_.get());
  listener_ = RefPtr<EventListenerTouchOneByOne>();
}

}  // namespace engine
