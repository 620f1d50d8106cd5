/*
 * Implements the scene tree: a parent retains its children, orders them by local z and then
 * arrival, and passes enter, exit, cleanup and drawing down to them. Hook loops walk a snapshot
 * and recheck parent_, so a hook may add or remove siblings meanwhile. Geometry setters only mark
 * the transform dirty; the matrix is rebuilt when next read, and visit concatenates it with the
 * parent's on the way down. Actions and schedules live in services taken from the current context,
 * are added paused until onEnter resumes them, and are reached only while the service's alive
 * token holds true.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "engine/Context.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Scheduler.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {
// Arrival order across all nodes: equal local z draws in the order children were added.
unsigned nextArrival = 0;

// The RefPtr copies keep the children alive while a loop runs hooks that may release them, and
// changes to children_ cannot invalidate the iteration.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
  return std::vector<RefPtr<Node>>(children.begin(), children.end());
}
}  // namespace

Node::Node() = default;

Node::~Node() {
  // A service that died before this node yields null here and is skipped.
  if (actionManager()) actionManager()->removeAllActionsFromTarget(this);
  if (scheduler()) scheduler()->unscheduleAllForTarget(this);
  for (Node* child : children_) {
    // A child retained elsewhere outlives this node, so its back pointer is cleared before the
    // release.
    child->parent_ = nullptr;
    child->release();
  }
}

Node* Node::create() {
  Node* n = new Node();
  if (!n->init()) {
    delete n;
    return nullptr;
  }
  n->autorelease();
  return n;
}

bool Node::init() { return true; }

void Node::markTransformDirty() { transformDirty_ = true; }

void Node::setPosition(Vec2 p) {
  position_ = p;
  markTransformDirty();
}

void Node::setAnchorPoint(Vec2 a) {
  anchor_ = a;
  markTransformDirty();
}

void Node::setContentSize(Size s) {
  contentSize_ = s;
  markTransformDirty();
}

float Node::getScale() const {
  assert(scaleX_ == scaleY_ && "getScale on a node with different x and y scales");
  return scaleX_;
}

void Node::setScale(float s) {
  scaleX_ = scaleY_ = s;
  markTransformDirty();
}

void Node::setScale(float sx, float sy) {
  scaleX_ = sx;
  scaleY_ = sy;
  markTransformDirty();
}

void Node::setScaleX(float s) {
  scaleX_ = s;
  markTransformDirty();
}

void Node::setScaleY(float s) {
  scaleY_ = s;
  markTransformDirty();
}

void Node::setRotation(float degrees) {
  rotation_ = degrees;
  markTransformDirty();
}

// Multiplies up the parent chain, rounding down at each step: 128 under a parent of 128 gives 128
// * 128 / 255 = 64.
std::uint8_t Node::getDisplayedOpacity() const {
  unsigned o = opacity_;
  for (const Node* p = parent_; p; p = p->parent_) o = o * p->opacity_ / 255;
  return std::uint8_t(o);
}

Color3B Node::getDisplayedColor() const {
  unsigned r = color_.r, g = color_.g, b = color_.b;
  for (const Node* p = parent_; p; p = p->parent_) {
    r = r * p->color_.r / 255;
    g = g * p->color_.g / 255;
    b = b * p->color_.b / 255;
  }
  return Color3B{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
}

bool Node::isDisplayed() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->visible_) return false;
  return true;
}

void Node::setLocalZOrder(int z) {
  if (z == localZ_) return;
  localZ_ = z;
  // A changed z counts as a fresh arrival, so the node draws after the siblings already at that z.
  arrival_ = nextArrival++;
  if (parent_) parent_->childrenDirty_ = true;
}

// ---- tree

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(Node* child, int localZ) {
  assert(child && "addChild with a null child");
  assert(!child->parent_ && "addChild: the child already has a parent");
  assert(child != this && "addChild: a node cannot be its own child");
  child->retain();
  child->parent_ = this;
  child->localZ_ = localZ;
  child->arrival_ = nextArrival++;
  children_.push_back(child);
  childrenDirty_ = true;
  // The child is linked before its hooks run, so onEnter already sees its parent. The ready hook
  // follows at once only if this node has had its own; otherwise the later
  // onEnterTransitionDidFinish pass delivers it.
  if (running_) {
    child->onEnter();
    if (transitionFinished_) child->onEnterTransitionDidFinish();
  }
}

void Node::addChild(Node* child, int localZ, int tag) {
  // Set before the insertion so that onEnter can already read the tag.
  child->setTag(tag);
  addChild(child, localZ);
}

void Node::addChild(Node* child, int localZ, const std::string& name) {
  child->setName(name);
  addChild(child, localZ);
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  RefPtr<Node> keep(child);  // stays alive through its exit hooks
  // Exit hooks and cleanup run while the child is still linked, so they can reach the parent and
  // the scene.
  if (running_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  // Without cleanup, actions and schedules stay paused by onExit and resume if the node enters
  // again.
  if (cleanup) child->cleanup();
  // The hooks may have changed the child list: look the child up again.
  it = std::find(children_.begin(), children_.end(), child);
  // A hook that removed the child itself has already released the tree's reference; going on would
  // release it twice.
  if (it == children_.end()) return;
  children_.erase(it);
  child->parent_ = nullptr;
  child->release();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren() {
  // Walks a copy because removeChild erases from children_; a child that a hook has already
  // removed fails its lookup and is ignored.
  for (const RefPtr<Node>& child : snapshot(children_)) removeChild(child.get(), true);
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }

void Node::removeChildByName(const std::string& name, bool cleanup) {
  removeChild(getChildByName(name), cleanup);
}

// Sorts on demand from const readers, hence the mutable list. Arrival breaks ties because
// std::sort does not preserve the order of equal elements.
void Node::sortChildren() const {
  if (!childrenDirty_) return;
  std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
    return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->arrival_ < b->arrival_;
  });
  childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
  sortChildren();
  return children_;
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* c : getChildren())
    if (c->name_ == name) return c;
  return nullptr;
}

Node* Node::getChildByTag(int tag) const {
  for (Node* c : getChildren())
    if (c->tag_ == tag) return c;
  return nullptr;
}

// Walks siblings in reverse draw order and tests each node before its subtree, so a match deep
// inside a front sibling wins over a sibling behind it.
Node* Node::findDescendant(const std::string& name) const {
  const std::vector<Node*>& kids = getChildren();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    if ((*it)->name_ == name) return *it;
    if (Node* found = (*it)->findDescendant(name)) return found;
  }
  return nullptr;
}

Node* Node::getScene() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return const_cast<Node*>(n);
}

// ---- transforms

AffineTransform Node::getNodeToParentTransform() const {
  // Scales and rotates about the anchor, then puts the anchor at position_. The signs make
  // positive degrees clockwise with y up. For size 100 x 50, anchor (0.5, 0.5), scale 2, no
  // rotation and position (200, 100), the anchor lies at (50, 25), so tx = 200 - 100 = 100 and ty
  // = 100 - 50 = 50.
  if (transformDirty_) {
    float rad = rotation_ * std::numbers::pi_v<float> / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    AffineTransform t;
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    transform_ = t;
    transformDirty_ = false;
  }
  return transform_;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // Concatenates outwards: the node's own transform applies first, the topmost ancestor's last.
  for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->getNodeToParentTransform());
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpaceAR(Vec2 nodePoint) const {
  // For a 100 x 50 node anchored at (0.5, 0.5), the anchor-relative point (0, 0) is the node-space
  // point (50, 25).
  Vec2 anchorPx(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
  return convertToWorldSpace(nodePoint + anchorPx);
}

Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
  Vec2 anchorPx(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
  return convertToNodeSpace(worldPoint) - anchorPx;
}

Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- actions

namespace {
ActionManager* contextActions() {
  Context* c = Context::currentOrNull();
  return c ? c->actions : nullptr;
}
Scheduler* contextScheduler() {
  Context* c = Context::currentOrNull();
  return c ? c->scheduler : nullptr;
}
}  // namespace

Action* Node::runAction(Action* action) {
  assert(action && "runAction with a null action");
  // The manager is looked up once and kept while its token is true, so later calls reach the same
  // one even if the current context changes.
  if (!actionManager()) {
    actionManager_ = contextActions();
    assert(actionManager_ && "runAction needs a context with an ActionManager");
    actionManagerAlive_ = actionManager_->aliveToken();
  }
  // Added paused outside a running scene; resume() in onEnter starts it.
  actionManager_->addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() {
  if (actionManager()) actionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
  if (actionManager() && action) actionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
  if (actionManager()) actionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
  if (actionManager()) actionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
  return actionManager() ? actionManager()->getActionByTag(tag, this) : nullptr;
}

std::size_t Node::getNumberOfRunningActions() const {
  return actionManager() ? actionManager()->getNumberOfRunningActionsInTarget(this) : 0;
}

// ---- schedules

ActionManager* Node::actionManager() const {
  // The token is shared, so it can still be read after the manager is gone, when the raw pointer
  // must not be used.
  return actionManagerAlive_ && *actionManagerAlive_ ? actionManager_ : nullptr;
}

Scheduler* Node::scheduler() const { return schedulerAlive_ && *schedulerAlive_ ? scheduler_ : nullptr; }

void Node::acquireScheduler() {
  if (scheduler()) return;
  scheduler_ = contextScheduler();
  assert(scheduler_ && "schedule needs a context with a Scheduler");
  schedulerAlive_ = scheduler_->aliveToken();
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
  acquireScheduler();
  scheduler()->schedule(this, std::move(callback), interval, key, Scheduler::kRepeatForever, 0, !running_);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
  acquireScheduler();
  // Interval 0 and repeat count 0 leave just the initial delay before a single call.
  scheduler()->schedule(this, std::move(callback), 0, key, 0, delay, !running_);
}

void Node::unschedule(const std::string& key) {
  if (scheduler()) scheduler()->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
  if (scheduler()) scheduler()->unscheduleAllForTarget(this);
}

bool Node::isScheduled(const std::string& key) const {
  return scheduler() && scheduler()->isScheduled(key, this);
}

void Node::pause() {
  if (actionManager()) actionManager()->pauseTarget(this);
  if (scheduler()) scheduler()->pauseTarget(this);
}

void Node::resume() {
  if (actionManager()) actionManager()->resumeTarget(this);
  if (scheduler()) scheduler()->resumeTarget(this);
}

// ---- lifecycle

void Node::onEnter() {
  // Set before the children enter: a child added by one of their hooks is missing from the
  // snapshot, and addChild enters it because running_ is true.
  running_ = true;
  transitionFinished_ = false;
  for (const RefPtr<Node>& child : snapshot(children_))
    if (child->parent_ == this) child->onEnter();
  resume();
}

void Node::onEnterTransitionDidFinish() {
  transitionFinished_ = true;
  for (const RefPtr<Node>& child : snapshot(children_))
    if (child->parent_ == this && child->running_) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
  for (const RefPtr<Node>& child : snapshot(children_))
    if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
  pause();
  // Cleared before the children leave, so that addChild does not enter a child added by one of
  // their hooks.
  running_ = false;
  transitionFinished_ = false;
  for (const RefPtr<Node>& child : snapshot(children_))
    if (child->parent_ == this) child->onExit();
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  for (const RefPtr<Node>& child : snapshot(children_))
    if (child->parent_ == this) child->cleanup();
}

// ---- drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
  if (!visible_) return;
  AffineTransform toWorld = getNodeToParentTransform().concat(parentToWorld);
  sortChildren();
  // Both loops share i and rely on the sort: with children at z -1, 0 and 3, the first is drawn,
  // then this node, then the other two.
  std::size_t i = 0;
  // Children with negative z below this node, the rest above it.
  for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) children_[i]->visit(renderer, toWorld);
  draw(renderer, toWorld);
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, toWorld);
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
